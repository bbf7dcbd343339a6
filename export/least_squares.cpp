// Least-squares solver by singular value decomposition (Golub-Reinsch). The steps follow the
// classic formulation exactly, operation by operation: the negligibility tests compare sums
// rounded to double, so reordering or fusing any product or sum would change which singular
// values are kept and the digits of the fitted positions.
#include "export/least_squares.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace velmora {

namespace {

// At most this many QR passes per singular value; after them the value is taken as it stands.
constexpr int kMaxPassesPerValue = 30;
// Relative size below which a singular value counts as zero.
constexpr double kRelativeThreshold = 5e-16;

double TransferSign(double p, double q) { return q >= 0 ? std::abs(p) : -std::abs(p); }

double MaxOf(double p, double q) { return p > q ? p : q; }

double Square(double p) { return p * p; }

// sqrt(p^2 + q^2) without overflow of the squares.
double Hypotenuse(double p, double q) {
  const double absP = std::abs(p);
  const double absQ = std::abs(q);
  if (absQ > absP) return absQ * std::sqrt(Square(p / q) + 1);
  if (p == 0) return 0;
  return absP * std::sqrt(Square(q / p) + 1);
}

// A vector indexed from 1 to its size.
class Vector1 {
 public:
  explicit Vector1(int size) : values_(static_cast<std::size_t>(size) + 1, 0.0) {}
  double& operator()(int index) { return values_[static_cast<std::size_t>(index)]; }
  double operator()(int index) const { return values_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<double> values_;
};

void CheckSizes(const Matrix& augmented, int rowCount, int unknownCount) {
  if (rowCount < 1 || unknownCount < 1) {
    throw SolverSizeError("least squares: " + std::to_string(rowCount) + " equations and " +
                          std::to_string(unknownCount) + " unknowns, need at least 1 of each");
  }
  if (augmented.Rows() < rowCount ||
      static_cast<std::int64_t>(augmented.Columns()) < std::int64_t{unknownCount} + 1) {
    throw SolverSizeError("least squares: a matrix of " + std::to_string(augmented.Rows()) + " x " +
                          std::to_string(augmented.Columns()) + " cannot hold " +
                          std::to_string(rowCount) + " equations of " +
                          std::to_string(unknownCount) + " unknowns");
  }
}

// The arithmetic raises nothing by itself: an overflow shows up as an infinity or a NaN in the
// factors, which are checked before anything reaches the caller.
void RequireFinite(double value, const char* what) {
  if (!std::isfinite(value)) {
    throw SolverArithmeticError(std::string("least squares: overflow in ") + what);
  }
}

void RequireFiniteColumns(const Matrix& matrix, int rows, int columns, const char* what) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) RequireFinite(matrix(r, c), what);
  }
}

void RequireFinite(const Vector1& vector, int size, const char* what) {
  for (int i = 1; i <= size; ++i) RequireFinite(vector(i), what);
}

// The working state of one decomposition: a becomes U (columns 1 to n), w the singular values,
// e the superdiagonal, v the right singular vectors; N is the norm bound of the bidiagonal.
struct Decomposition {
  Decomposition(const Matrix& augmented, int rowCount, int unknownCount)
      : m(rowCount), n(unknownCount), a(rowCount, unknownCount + 1), w(n), e(n), v(n, n) {
    for (int r = 1; r <= m; ++r) {
      for (int c = 1; c <= n + 1; ++c) a(r, c) = augmented(r, c);
    }
  }

  bool Negligible(double q) const { return std::abs(q) + norm == norm; }

  void ReduceToBidiagonal();
  void AccumulateRightTransformations();
  void AccumulateLeftTransformations();
  void Diagonalise();

  int m;
  int n;
  Matrix a;
  Vector1 w;
  Vector1 e;
  Matrix v;
  double norm = 0;
  // Carried from the reduction into the accumulation of V.
  double g = 0;
  int l = 0;
};

void Decomposition::ReduceToBidiagonal() {
  double scale = 0;
  g = 0;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    e(i) = g * scale;
    g = 0;
    double s = 0;
    scale = 0;
    if (i <= m) {
      for (int k = i; k <= m; ++k) scale = scale + std::abs(a(k, i));
      if (scale != 0) {
        for (int k = i; k <= m; ++k) {
          a(k, i) = a(k, i) / scale;
          s = s + a(k, i) * a(k, i);
        }
        double f = a(i, i);
        g = -TransferSign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          s = 0;
          for (int k = i; k <= m; ++k) s = s + a(k, i) * a(k, j);
          f = s / h;
          for (int k = i; k <= m; ++k) a(k, j) = a(k, j) + f * a(k, i);
        }
        for (int k = i; k <= m; ++k) a(k, i) = scale * a(k, i);
      }
    }
    w(i) = scale * g;
    g = 0;
    s = 0;
    scale = 0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale = scale + std::abs(a(i, k));
      if (scale != 0) {
        for (int k = l; k <= n; ++k) {
          a(i, k) = a(i, k) / scale;
          s = s + a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -TransferSign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          s = 0;
          for (int k = l; k <= n; ++k) s = s + a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) = a(j, k) + s * e(k);
        }
        for (int k = l; k <= n; ++k) a(i, k) = scale * a(i, k);
      }
    }
    norm = MaxOf(norm, std::abs(w(i)) + std::abs(e(i)));
  }
}

void Decomposition::AccumulateRightTransformations() {
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (g != 0) {
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          double s = 0;
          for (int k = l; k <= n; ++k) s = s + a(i, k) * v(k, j);
          for (int k = l; k <= n; ++k) v(k, j) = v(k, j) + s * v(k, i);
        }
      }
      for (int j = l; j <= n; ++j) {
        v(i, j) = 0;
        v(j, i) = 0;
      }
    }
    v(i, i) = 1;
    g = e(i);
    l = i;
  }
}

void Decomposition::AccumulateLeftTransformations() {
  for (int i = (m < n ? m : n); i >= 1; --i) {
    const int next = i + 1;
    double gi = w(i);
    for (int j = next; j <= n; ++j) a(i, j) = 0;
    if (gi != 0) {
      gi = 1 / gi;
      for (int j = next; j <= n; ++j) {
        double s = 0;
        for (int k = next; k <= m; ++k) s = s + a(k, i) * a(k, j);
        const double f = (s / a(i, i)) * gi;
        for (int k = i; k <= m; ++k) a(k, j) = a(k, j) + f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) = a(j, i) * gi;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0;
    }
    a(i, i) = a(i, i) + 1;
  }
}

// Rotates columns `first` and `second` of `matrix` over rows 1 to `rows`.
void RotateColumns(Matrix& matrix, int rows, int first, int second, double c, double s) {
  for (int r = 1; r <= rows; ++r) {
    const double p = matrix(r, first);
    const double q = matrix(r, second);
    matrix(r, first) = p * c + q * s;
    matrix(r, second) = q * c - p * s;
  }
}

void Decomposition::Diagonalise() {
  for (int k = n; k >= 1; --k) {
    for (int pass = 1; pass <= kMaxPassesPerValue; ++pass) {
      // e(1) is 0, so the search stops at l = 1 at the latest and never reads w(0).
      int split = k;
      bool cancel = false;
      for (; split >= 1; --split) {
        if (split == 1 || Negligible(e(split))) break;
        if (Negligible(w(split - 1))) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        // w(split - 1) is zero: rotations chase e(split) off the bidiagonal. Each one leaves
        // c * e(i) behind, and the chase ends once the fill-in s * e(i) is negligible; without
        // both the factors would no longer multiply back to A.
        double c = 0;
        double s = 1;
        for (int i = split; i <= k; ++i) {
          const double f = s * e(i);
          e(i) = c * e(i);
          if (Negligible(f)) break;
          const double gi = w(i);
          double h = Hypotenuse(f, gi);
          w(i) = h;
          h = 1 / h;
          c = gi * h;
          s = -(f * h);
          RotateColumns(a, m, split - 1, i, c, s);
        }
      }
      double z = w(k);
      if (split == k) {
        if (z < 0) {
          w(k) = -z;
          for (int r = 1; r <= n; ++r) v(r, k) = -v(r, k);
        }
        break;
      }
      // One QR sweep over split to k, shifted by the eigenvalue of the bottom 2 x 2 minor.
      double x = w(split);
      double y = w(k - 1);
      double gs = e(k - 1);
      double h = e(k);
      double f = ((y - z) * (y + z) + (gs - h) * (gs + h)) / (2 * h * y);
      gs = Hypotenuse(f, 1);
      f = ((x - z) * (x + z) + h * (y / (f + TransferSign(gs, f)) - h)) / x;
      double c = 1;
      double s = 1;
      for (int j = split; j <= k - 1; ++j) {
        const int i = j + 1;
        gs = e(i);
        y = w(i);
        h = s * gs;
        gs = c * gs;
        z = Hypotenuse(f, h);
        e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + gs * s;
        gs = gs * c - x * s;
        h = y * s;
        y = y * c;
        RotateColumns(v, n, j, i, c, s);
        z = Hypotenuse(f, h);
        w(j) = z;
        if (z != 0) {
          z = 1 / z;
          c = f * z;
          s = h * z;
        }
        f = c * gs + s * y;
        x = c * y - s * gs;
        RotateColumns(a, m, j, i, c, s);
      }
      e(split) = 0;
      e(k) = f;
      w(k) = x;
    }
  }
}

}  // namespace

Matrix::Matrix(int rows, int columns) : rows_(rows), columns_(columns) {
  if (rows < 0 || columns < 0) {
    throw SolverSizeError("matrix of " + std::to_string(rows) + " x " + std::to_string(columns));
  }
  values_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
}

bool SolveLeastSquares(const Matrix& augmented, int rowCount, int unknownCount,
                       std::vector<double>& solution) {
  CheckSizes(augmented, rowCount, unknownCount);
  const int m = rowCount;
  const int n = unknownCount;

  Decomposition d(augmented, m, n);
  d.ReduceToBidiagonal();
  // A NaN bound would fail every negligibility test; stop before the sweeps run on it.
  RequireFinite(d.norm, "the reduction to bidiagonal form");
  RequireFinite(d.w, n, "the reduction to bidiagonal form");
  RequireFinite(d.e, n, "the reduction to bidiagonal form");
  d.AccumulateRightTransformations();
  d.AccumulateLeftTransformations();
  d.Diagonalise();
  RequireFinite(d.w, n, "the singular values");
  RequireFiniteColumns(d.v, n, n, "the right singular vectors");
  RequireFiniteColumns(d.a, m, n, "the left singular vectors");

  double wmax = std::abs(d.w(1));
  for (int j = 2; j <= n; ++j) {
    if (std::abs(d.w(j)) > wmax) wmax = std::abs(d.w(j));
  }
  const double threshold = (static_cast<double>(n) * wmax) * kRelativeThreshold;

  // U^T b, then V W^+ U^T b over the kept singular values.
  Vector1 utb(n);
  for (int i = 1; i <= n; ++i) {
    double s = 0;
    for (int r = 1; r <= m; ++r) s = s + d.a(r, n + 1) * d.a(r, i);
    utb(i) = s;
  }
  bool allKept = true;
  for (int j = 1; j <= n; ++j) {
    if (std::abs(d.w(j)) > threshold) {
      for (int i = 1; i <= n; ++i) d.v(i, j) = d.v(i, j) / d.w(j);
    } else {
      allKept = false;
    }
  }
  std::vector<double> x(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i <= n; ++i) {
    double s = 0;
    for (int j = 1; j <= n; ++j) {
      if (std::abs(d.w(j)) > threshold) s = s + utb(j) * d.v(i, j);
    }
    RequireFinite(s, "the solution");
    x[static_cast<std::size_t>(i - 1)] = s;
  }
  solution = std::move(x);
  return allKept;
}

}  // namespace velmora
