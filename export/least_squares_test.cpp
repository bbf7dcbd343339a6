// Tests of the least-squares solver: systems with known answers, a property check on random
// systems of every shape, and the size and overflow errors.
#include "export/least_squares.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {

namespace {

using Rows = std::vector<std::vector<double>>;

// The augmented matrix [A | b] from rows of A and the right-hand side.
Matrix Augmented(const Rows& a, const std::vector<double>& b) {
  const int m = static_cast<int>(a.size());
  const int n = static_cast<int>(a[0].size());
  Matrix matrix(m, n + 1);
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= n; ++c) matrix(r, c) = a[r - 1][c - 1];
    matrix(r, n + 1) = b[r - 1];
  }
  return matrix;
}

std::string Describe(const Matrix& matrix) {
  std::ostringstream out;
  out.precision(17);
  for (int r = 1; r <= matrix.Rows(); ++r) {
    out << (r == 1 ? "[" : "; ");
    for (int c = 1; c <= matrix.Columns(); ++c) out << (c == 1 ? "" : " ") << matrix(r, c);
  }
  out << "]";
  return out.str();
}

bool SameValues(const Matrix& left, const Matrix& right) {
  if (left.Rows() != right.Rows() || left.Columns() != right.Columns()) return false;
  for (int r = 1; r <= left.Rows(); ++r) {
    for (int c = 1; c <= left.Columns(); ++c) {
      // Bit for bit, so that -0.0 and 0.0 differ and a NaN equals itself.
      if (std::bit_cast<std::uint64_t>(left(r, c)) != std::bit_cast<std::uint64_t>(right(r, c))) {
        return false;
      }
    }
  }
  return true;
}

struct KnownCase {
  const char* name;
  Rows a;
  std::vector<double> b;
  std::vector<double> expected;  // worked out by hand, see each case
  bool allKept;
  double tolerance;  // 0: exact
};

TEST(SolveLeastSquaresTest, KnownSystems) {
  const KnownCase cases[] = {
      {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}, {1, 2, 3}, true, 0},
      {"diagonal", {{-2, 0, 0}, {0, 3, 0}, {0, 0, -4}}, {1, 1, 1}, {-0.5, 1.0 / 3, -0.25}, true, 0},
      // Cramer's rule: det = 18, x = (29, 32, 55) / 18.
      {"symmetric",
       {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}},
       {5, 10, 14},
       {29.0 / 18, 16.0 / 9, 55.0 / 18},
       true,
       1e-12},
      {"zero matrix", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, 2, 3}, {0, 0, 0}, false, 0},
      // A = u u^T with u = (1, 2, 3): the minimum-norm solution is u (u.b) / |u|^4 = 6u / 196.
      {"rank one",
       {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}},
       {1, 1, 1},
       {3.0 / 98, 6.0 / 98, 9.0 / 98},
       false,
       1e-12},
      // Normal equations of the line through (0,0), (1,1), (2,1), (3,3): 4a + 6b = 5, 6a + 14b
      // = 14.
      {"line fit", {{1, 0}, {1, 1}, {1, 2}, {1, 3}}, {0, 1, 1, 3}, {-0.1, 0.9}, true, 1e-12},
      // Minimum norm of one equation: a^T (b / |a|^2) = (1, 2, 2) * 9 / 9.
      {"one equation", {{1, 2, 2}}, {9}, {1, 2, 2}, false, 1e-12},
      // Parabola b t + c t^2 + a through (0, 1), (1, 2), (2, 5): 1 + t^2.
      {"parabola", {{3, 5, 3}, {5, 9, 3}, {9, 17, 5}}, {8, 12, 22}, {0, 1, 1}, true, 1e-12},
      // Samples at t = 0, 1, 1: rows 2 and 3 equal, b and c enter only as b + c; minimum norm
      // of b + c = 1.5 and 2(b + c) + 3a = 6 gives b = c = 0.75, a = 1.
      {"repeated sample",
       {{2, 2, 3}, {2, 2, 2}, {2, 2, 2}},
       {6, 5, 5},
       {0.75, 0.75, 1},
       false,
       1e-12},
      // Unknowns 2 and 3 solve [1 2; 3 4] y = (1, 2): y = (0, 0.5); unknown 1 is free and the
      // minimum norm makes it 0. The zero column leaves a zero on the diagonal of the bidiagonal
      // form, which the sweeps must cancel against the superdiagonal.
      {"zero first column",
       {{0, 1, 2}, {0, 3, 4}, {0, 0, 0}},
       {1, 2, 0},
       {0, 0, 0.5},
       false,
       1e-12},
  };
  for (const KnownCase& c : cases) {
    const Matrix augmented = Augmented(c.a, c.b);
    std::vector<double> solution(7, -1.0);  // an earlier result of another length
    const bool allKept = SolveLeastSquares(augmented, static_cast<int>(c.a.size()),
                                           static_cast<int>(c.a[0].size()), solution);
    EXPECT_EQ(c.allKept, allKept) << c.name;
    ASSERT_EQ(c.expected.size(), solution.size()) << c.name;
    for (std::size_t i = 0; i < solution.size(); ++i) {
      if (c.tolerance == 0) {
        EXPECT_EQ(c.expected[i], solution[i]) << c.name << " x(" << i + 1 << ")";
      } else {
        EXPECT_NEAR(c.expected[i], solution[i], c.tolerance) << c.name << " x(" << i + 1 << ")";
      }
    }
    EXPECT_TRUE(SameValues(Augmented(c.a, c.b), augmented))
        << c.name << ": " << Describe(augmented);
  }
}

TEST(SolveLeastSquaresTest, ReadsOnlyTheGivenRowsAndColumns) {
  // The system of the identity case inside larger storage filled with other values.
  Matrix storage(5, 6);
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 6; ++c) storage(r, c) = 1000 + 10 * r + c;
  }
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) storage(r, c) = r == c ? 1 : 0;
    storage(r, 4) = r;
  }
  std::vector<double> solution;
  EXPECT_TRUE(SolveLeastSquares(storage, 3, 3, solution));
  EXPECT_EQ((std::vector<double>{1, 2, 3}), solution);
}

// Exact rank of a small integer matrix by fraction-free elimination.
int IntegerRank(std::vector<std::vector<std::int64_t>> a) {
  const int m = static_cast<int>(a.size());
  const int n = static_cast<int>(a[0].size());
  int rank = 0;
  std::int64_t previousPivot = 1;
  for (int col = 0; col < n && rank < m; ++col) {
    int pivot = rank;
    while (pivot < m && a[pivot][col] == 0) ++pivot;
    if (pivot == m) continue;
    std::swap(a[pivot], a[rank]);
    for (int r = rank + 1; r < m; ++r) {
      for (int c = col + 1; c < n; ++c) {
        a[r][c] = (a[rank][col] * a[r][c] - a[r][col] * a[rank][c]) / previousPivot;
      }
      a[r][col] = 0;
    }
    previousPivot = a[rank][col];
    ++rank;
  }
  return rank;
}

double Norm(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return std::sqrt(sum);
}

double Dot(const std::vector<double>& u, const std::vector<double>& v) {
  double sum = 0;
  for (std::size_t i = 0; i < u.size(); ++i) sum += u[i] * v[i];
  return sum;
}

// The part of x outside the span of the rows of A (modified Gram-Schmidt on the rows). For the
// minimum-norm solution it is zero: x is orthogonal to the null space of A.
std::vector<double> OutsideRowSpace(const Rows& a, std::vector<double> x) {
  std::vector<std::vector<double>> basis;
  for (std::vector<double> row : a) {
    const double size = Norm(row);
    for (const auto& q : basis) {
      const double along = Dot(row, q);
      for (std::size_t i = 0; i < row.size(); ++i) row[i] -= along * q[i];
    }
    const double left = Norm(row);
    if (left <= 1e-9 * (size + 1)) continue;
    for (double& value : row) value /= left;
    basis.push_back(row);
  }
  for (const auto& q : basis) {
    const double along = Dot(x, q);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] -= along * q[i];
  }
  return x;
}

// Random integer systems A = B C of every shape up to 6 x 4 and every rank: the solution must
// satisfy the normal equations A^T (A x - b) = 0, lie in the row space of A (minimum norm), and
// allKept must say whether A has full column rank.
TEST(SolveLeastSquaresTest, MinimumNormLeastSquaresOnRandomSystems) {
  std::mt19937 random(20120622);
  std::uniform_int_distribution<int> entry(-5, 5);
  for (int trial = 0; trial < 3000; ++trial) {
    const int m = 1 + trial % 6;
    const int n = 1 + (trial / 6) % 4;
    const int rank = 1 + (trial / 24) % std::min(m, n);
    std::vector<std::vector<int>> b(m, std::vector<int>(rank));
    std::vector<std::vector<int>> c(rank, std::vector<int>(n));
    for (auto& row : b) {
      for (int& value : row) value = entry(random);
    }
    for (auto& row : c) {
      for (int& value : row) value = entry(random);
    }
    Rows a(m, std::vector<double>(n));
    std::vector<std::vector<std::int64_t>> exact(m, std::vector<std::int64_t>(n));
    for (int r = 0; r < m; ++r) {
      for (int col = 0; col < n; ++col) {
        std::int64_t sum = 0;
        for (int k = 0; k < rank; ++k) sum += b[r][k] * c[k][col];
        exact[r][col] = sum;
        a[r][col] = static_cast<double>(sum);
      }
    }
    std::vector<double> rhs(m);
    for (double& value : rhs) value = entry(random);

    const Matrix augmented = Augmented(a, rhs);
    std::vector<double> x;
    const bool allKept = SolveLeastSquares(augmented, m, n, x);
    ASSERT_EQ(static_cast<std::size_t>(n), x.size());
    const std::string what = Describe(augmented);

    std::vector<double> residual(m);
    double sizeA = 0;
    for (int r = 0; r < m; ++r) {
      residual[r] = Dot(a[r], x) - rhs[r];
      sizeA += Dot(a[r], a[r]);
    }
    sizeA = std::sqrt(sizeA);
    const double scale = sizeA * (sizeA * Norm(x) + Norm(rhs)) + 1;
    for (int col = 0; col < n; ++col) {
      double normal = 0;
      for (int r = 0; r < m; ++r) normal += a[r][col] * residual[r];
      EXPECT_NEAR(0, normal, 1e-10 * scale) << what << " column " << col + 1;
    }
    EXPECT_NEAR(0, Norm(OutsideRowSpace(a, x)), 1e-10 * (Norm(x) + 1)) << what;
    EXPECT_EQ(IntegerRank(exact) == n, allKept) << what;
  }
}

TEST(SolveLeastSquaresTest, SizesThatDoNotFitAreRejectedBeforeAnyWork) {
  const Matrix matrix(3, 4);
  const struct {
    int rows;
    int unknowns;
  } cases[] = {{0, 3}, {3, 0}, {-1, 3}, {3, -1}, {4, 3}, {3, 4}, {3, INT_MAX}, {INT_MIN, 1}};
  for (const auto& c : cases) {
    std::vector<double> solution{7, 8};
    EXPECT_THROW(SolveLeastSquares(matrix, c.rows, c.unknowns, solution), SolverSizeError)
        << c.rows << " x " << c.unknowns;
    EXPECT_EQ((std::vector<double>{7, 8}), solution) << c.rows << " x " << c.unknowns;
  }
  EXPECT_THROW(Matrix(-1, 2), SolverSizeError);
}

TEST(SolveLeastSquaresTest, OverflowIsReportedAndLeavesTheSolution) {
  const struct {
    const char* name;
    Rows a;
    std::vector<double> b;
  } cases[] = {
      // x = 1e600 lies beyond the double range.
      {"solution", {{1e-300, 0}, {0, 1e-300}}, {1e300, 1}},
      // The Householder vector doubles the largest entry of the column: an intermediate
      // overflow, although x itself (1 / 1.5e308) would be finite.
      {"reflection", {{1.5e308}, {0}}, {1, 0}},
      {"infinite input", {{INFINITY, 1}, {1, 1}}, {1, 1}},
      {"NaN input", {{1, 0}, {0, NAN}}, {1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<double> solution{7, 8, 9};
    EXPECT_THROW(SolveLeastSquares(Augmented(c.a, c.b), static_cast<int>(c.a.size()),
                                   static_cast<int>(c.a[0].size()), solution),
                 SolverArithmeticError)
        << c.name;
    EXPECT_EQ((std::vector<double>{7, 8, 9}), solution) << c.name;
  }
}

}  // namespace

}  // namespace velmora
