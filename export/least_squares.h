// Least-squares solver by singular value decomposition (Golub-Reinsch): solves A x ~ b for a
// small dense system and gives the minimum-norm solution over the singular values it keeps.
#pragma once

#include <stdexcept>
#include <vector>

namespace velmora {

// A dense matrix of doubles, stored by rows, indexed from 1 as the algorithm is written.
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  double& operator()(int row, int column) { return values_[Offset(row, column)]; }
  double operator()(int row, int column) const { return values_[Offset(row, column)]; }

 private:
  std::size_t Offset(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }
  int rows_ = 0;
  int columns_ = 0;
  std::vector<double> values_;
};

// A size that does not fit the matrix, or a count below 1.
class SolverSizeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A result that overflowed to infinity or became NaN.
class SolverArithmeticError : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

// Solves the system held in `augmented`: A in columns 1 to unknownCount, b in column
// unknownCount + 1, rows 1 to rowCount. `solution` is replaced by the unknownCount values of x.
// Gives allKept: false when a singular value was dropped as negligible. Never writes the matrix.
// Throws SolverSizeError or SolverArithmeticError; then `solution` is left as it was.
bool SolveLeastSquares(const Matrix& augmented, int rowCount, int unknownCount,
                       std::vector<double>& solution);

}  // namespace velmora
