#pragma once
// The dither engines: the plain one (nearest colour) and the six error-diffusing ones. Each is a
// template over its lookup (gif/internal/ColorLookup.h) and, for the diffusing ones, over a kernel
// known at compile time, so the per-pixel step is straight-line code. Rows are scanned alternately
// left to right and right to left; a kernel's offsets mirror on right-to-left rows.
#include "gif/internal/ColorLookup.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Where a source row keeps its channels: bytes per pixel and the byte offset of each channel.
struct TPixelLayout {
    int step;
    int r, g, b;
};
inline constexpr TPixelLayout kLayoutRGB{3, 0, 1, 2}; // 24-bit red, green, blue
inline constexpr TPixelLayout kLayoutBGRX{4, 2, 1, 0}; // 32-bit 0xAARRGGBB words on little-endian

// Nearest colour, with the serpentine scan of every engine (the fast lookup's cache makes the
// answer depend on the order colours are met).
template <class Lookup>
class TDitherEngine {
public:
    TDitherEngine(int width, Lookup& lookup) : lookup_(lookup), width_(width) { }

    int Column() const { return column_; }
    int Direction() const { return direction_; }

    // One pixel at the current column; the column then steps in the scan direction.
    int Dither(int r, int g, int b)
    {
        column_ += direction_;
        return lookup_.Lookup(r, g, b);
    }
    // The scan turns round: the next row starts at its first column in the new direction.
    void NextLine()
    {
        direction_ = -direction_;
        column_ = direction_ > 0 ? 0 : width_ - 1;
    }
    // A whole row in scan order; each index lands at its pixel's column. Ends the row.
    void DitherRow(const uint8_t* src, TPixelLayout layout, uint8_t* dst)
    {
        const int step = direction_ * layout.step;
        const uint8_t* p = src + ptrdiff_t(column_) * layout.step;
        for (int n = 0, x = column_; n < width_; ++n, x += direction_, p += step)
            dst[x] = uint8_t(lookup_.Lookup(p[layout.r], p[layout.g], p[layout.b]));
        NextLine();
    }

protected:
    Lookup& lookup_;
    int width_;
    int column_ = 0;
    int direction_ = 1;
};

// One weight of a kernel: the row below the current one (0 = the current row), the offset ahead
// along the scan, and the weight.
struct TKernelTap {
    int row;
    int offset;
    int weight;
};

struct TFloydSteinbergKernel {
    static constexpr int kDivisor = 16;
    static constexpr std::array<TKernelTap, 4> kTaps{{{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}};
};
struct TStuckiKernel {
    static constexpr int kDivisor = 42;
    static constexpr std::array<TKernelTap, 12> kTaps{{{0, 1, 8},
                                                       {0, 2, 4},
                                                       {1, -2, 2},
                                                       {1, -1, 4},
                                                       {1, 0, 8},
                                                       {1, 1, 4},
                                                       {1, 2, 2},
                                                       {2, -2, 1},
                                                       {2, -1, 2},
                                                       {2, 0, 4},
                                                       {2, 1, 2},
                                                       {2, 2, 1}}};
};
struct TSierraKernel {
    static constexpr int kDivisor = 32;
    static constexpr std::array<TKernelTap, 10> kTaps{{{0, 1, 5},
                                                       {0, 2, 3},
                                                       {1, -2, 2},
                                                       {1, -1, 4},
                                                       {1, 0, 5},
                                                       {1, 1, 4},
                                                       {1, 2, 2},
                                                       {2, -1, 2},
                                                       {2, 0, 3},
                                                       {2, 1, 2}}};
};
struct TJaJuNiKernel {
    static constexpr int kDivisor = 48;
    static constexpr std::array<TKernelTap, 12> kTaps{{{0, 1, 7},
                                                       {0, 2, 5},
                                                       {1, -2, 3},
                                                       {1, -1, 5},
                                                       {1, 0, 7},
                                                       {1, 1, 5},
                                                       {1, 2, 3},
                                                       {2, -2, 1},
                                                       {2, -1, 3},
                                                       {2, 0, 5},
                                                       {2, 1, 3},
                                                       {2, 2, 1}}};
};
struct TSteveArcheKernel {
    static constexpr int kDivisor = 200;
    static constexpr std::array<TKernelTap, 12> kTaps{{{0, 2, 32},
                                                       {1, -3, 12},
                                                       {1, -1, 26},
                                                       {1, 1, 30},
                                                       {1, 3, 16},
                                                       {2, -2, 12},
                                                       {2, 0, 26},
                                                       {2, 2, 12},
                                                       {3, -3, 5},
                                                       {3, -1, 12},
                                                       {3, 1, 12},
                                                       {3, 3, 5}}};
};
struct TBurkesKernel {
    static constexpr int kDivisor = 32;
    static constexpr std::array<TKernelTap, 7> kTaps{
        {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}};
};

namespace gifreduce {
template <class Kernel>
constexpr int KernelRows()
{
    int rows = 0;
    for (const TKernelTap& t : Kernel::kTaps)
        rows = std::max(rows, t.row + 1);
    return rows;
}
template <class Kernel>
constexpr int KernelBorder()
{
    int border = 0;
    for (const TKernelTap& t : Kernel::kTaps)
        border = std::max(border, t.offset < 0 ? -t.offset : t.offset);
    return border;
}
template <class Kernel>
constexpr bool WeighsToDivisor()
{
    int sum = 0;
    for (const TKernelTap& t : Kernel::kTaps)
        sum += t.weight;
    return sum == Kernel::kDivisor;
}
inline int Clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
} // namespace gifreduce

// Error diffusion by a kernel. Errors are kept as weighted sums in integer rows of width + 2 x
// border cells per channel (red, green, blue interleaved), one row per kernel row; the value handed
// to the lookup is the channel plus (sum + divisor / 2) / divisor, clamped to 0..255.
template <class Lookup, class Kernel>
class TErrorDiffusionDitherer : public TDitherEngine<Lookup> {
    using Base = TDitherEngine<Lookup>;

public:
    static constexpr int kRows = gifreduce::KernelRows<Kernel>();
    static constexpr int kBorder = gifreduce::KernelBorder<Kernel>();
    static constexpr int kDivisor = Kernel::kDivisor;
    // Keeps every value handed on within a channel's range plus or minus 256.
    static_assert(gifreduce::WeighsToDivisor<Kernel>());

    TErrorDiffusionDitherer(int width, Lookup& lookup) :
        Base(width, lookup),
        rowCells_(size_t(width + 2 * kBorder) * 3),
        errors_(rowCells_ * kRows, 0)
    {
        for (int i = 0; i < kRows; ++i)
            rows_[i] = errors_.data() + rowCells_ * size_t(i);
    }

    int Dither(int r, int g, int b)
    {
        const int index = this->direction_ > 0 ? Step<1>(this->column_, r, g, b) : Step<-1>(this->column_, r, g, b);
        this->column_ += this->direction_;
        return index;
    }

    // The error rows move down by one; the one that becomes free is cleared.
    void NextLine()
    {
        int* freed = rows_[0];
        for (int i = 0; i + 1 < kRows; ++i)
            rows_[i] = rows_[i + 1];
        rows_[kRows - 1] = freed;
        std::memset(freed, 0, rowCells_ * sizeof(int));
        Base::NextLine();
    }

    void DitherRow(const uint8_t* src, TPixelLayout layout, uint8_t* dst)
    {
        // The two layouts met in practice get code of their own: fixed offsets free registers.
        if (layout.step == 4 && layout.r == 2 && layout.g == 1 && layout.b == 0)
            this->direction_ > 0 ? Row<1, 4, 2, 1, 0>(src, layout, dst) : Row<-1, 4, 2, 1, 0>(src, layout, dst);
        else if (layout.step == 3 && layout.r == 0 && layout.g == 1 && layout.b == 2)
            this->direction_ > 0 ? Row<1, 3, 0, 1, 2>(src, layout, dst) : Row<-1, 3, 0, 1, 2>(src, layout, dst);
        else
            this->direction_ > 0 ? Row<1>(src, layout, dst) : Row<-1>(src, layout, dst);
        NextLine();
    }

private:
    // The same sums as Step, with the errors still to be added kept in locals: those for the pixels
    // ahead in this row, and those for the cells of the rows below around the current column, each
    // stored once when no later pixel of the row can reach it. The chain from one pixel's error to
    // the next pixel's value then never goes through memory. Bytes and the offsets are the
    // layout's when known at compile time (Bytes 0: taken from layout).
    template <int D, int Bytes = 0, int R = 0, int G = 0, int Bl = 0>
    void Row(const uint8_t* src, TPixelLayout layout, uint8_t* dst)
    {
        constexpr int B = kBorder, Span = 2 * kBorder + 1;
        TAhead ahead = {}; // ahead[k]: for the pixel k further along the scan
        TBelow below = {}; // below[r - 1][j]: row r, cell at offset j - B
        // Locals: the index bytes written could otherwise alias every member.
        const std::array<int*, kRows> rows = rows_;
        Lookup& lookup = this->lookup_;
        const int width = this->width_;
        const int rOff = Bytes ? R : layout.r, gOff = Bytes ? G : layout.g, bOff = Bytes ? Bl : layout.b;
        const int bytes = Bytes ? Bytes : layout.step;
        const int step = D * bytes;
        const uint8_t* p = src + ptrdiff_t(this->column_) * bytes;
        int x = this->column_;
        for (int n = 0; n < width; ++n, x += D, p += step) {
            const int* own = rows[0] + size_t(x + B) * 3;
            const int ur = p[rOff] + (own[0] + ahead[0][0] + kDivisor / 2) / kDivisor;
            const int ug = p[gOff] + (own[1] + ahead[0][1] + kDivisor / 2) / kDivisor;
            const int ub = p[bOff] + (own[2] + ahead[0][2] + kDivisor / 2) / kDivisor;
            int e[3];
            if constexpr (Lookup::kChannelwise) {
                // Clamping, the level and the error of each channel in one table read.
                dst[x] = uint8_t(lookup.ChannelwiseLookup(ur, ug, ub, e[0], e[1], e[2]));
            } else {
                const int vr = gifreduce::Clamp255(ur), vg = gifreduce::Clamp255(ug), vb = gifreduce::Clamp255(ub);
                int cr, cg, cb;
                dst[x] = uint8_t(lookup.LookupColor(vr, vg, vb, cr, cg, cb));
                e[0] = vr - cr;
                e[1] = vg - cg;
                e[2] = vb - cb;
            }
#pragma GCC unroll 8
            for (int k = 0; k < B; ++k)
#pragma GCC unroll 3
                for (int c = 0; c < 3; ++c)
                    ahead[k][c] = ahead[k + 1][c];
            ahead[B][0] = ahead[B][1] = ahead[B][2] = 0;
            Collect(ahead, below, e, std::make_index_sequence<Kernel::kTaps.size()>{});
            if constexpr (kRows > 1) {
#pragma GCC unroll 8
                for (int r = 0; r < kRows - 1; ++r) {
                    int* cell = rows[size_t(r) + 1] + ptrdiff_t(x - B * D + B) * 3;
#pragma GCC unroll 3
                    for (int c = 0; c < 3; ++c)
                        cell[c] += below[r][0][c];
#pragma GCC unroll 8
                    for (int j = 0; j + 1 < Span; ++j)
#pragma GCC unroll 3
                        for (int c = 0; c < 3; ++c)
                            below[r][j][c] = below[r][j + 1][c];
                    below[r][Span - 1][0] = below[r][Span - 1][1] = below[r][Span - 1][2] = 0;
                }
            }
        }
        // What is still pending is for the cells around the position after the last pixel, which
        // the shift above has made the current one (the border takes those past the edge).
        if constexpr (kRows > 1)
            for (int r = 0; r < kRows - 1; ++r)
#pragma GCC unroll 8
                for (int j = 0; j + 1 < Span; ++j) {
                    int* cell = rows[size_t(r) + 1] + ptrdiff_t(x + (j - B) * D + B) * 3;
#pragma GCC unroll 3
                    for (int c = 0; c < 3; ++c)
                        cell[c] += below[r][j][c];
                }
    }

    using TAhead = int[kBorder + 1][3];
    using TBelow = int[kRows > 1 ? kRows - 1 : 1][2 * kBorder + 1][3];

    template <size_t... I>
    static void Collect(TAhead& ahead, TBelow& below, const int (&e)[3], std::index_sequence<I...>)
    {
        (CollectTap<Kernel::kTaps[I]>(ahead, below, e), ...);
    }

    template <TKernelTap T>
    static void CollectTap(TAhead& ahead, TBelow& below, const int (&e)[3])
    {
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            if constexpr (T.row == 0)
                ahead[T.offset - 1][c] += e[c] * T.weight;
            else
                below[T.row - 1][T.offset + kBorder][c] += e[c] * T.weight;
        }
    }

    template <int D>
    int Step(int x, int r, int g, int b)
    {
        const int* own = rows_[0] + size_t(x + kBorder) * 3;
        const int vr = gifreduce::Clamp255(r + (own[0] + kDivisor / 2) / kDivisor);
        const int vg = gifreduce::Clamp255(g + (own[1] + kDivisor / 2) / kDivisor);
        const int vb = gifreduce::Clamp255(b + (own[2] + kDivisor / 2) / kDivisor);
        int cr, cg, cb;
        const int index = this->lookup_.LookupColor(vr, vg, vb, cr, cg, cb);
        const int er = vr - cr, eg = vg - cg, eb = vb - cb;
        Spread<D>(x, er, eg, eb, std::make_index_sequence<Kernel::kTaps.size()>{});
        return index;
    }

    template <int D, size_t... I>
    void Spread(int x, int er, int eg, int eb, std::index_sequence<I...>)
    {
        (Add<D, Kernel::kTaps[I]>(x, er, eg, eb), ...);
    }

    template <int D, TKernelTap T>
    void Add(int x, int er, int eg, int eb)
    {
        int* cell = rows_[T.row] + ptrdiff_t(x + kBorder + T.offset * D) * 3;
        cell[0] += er * T.weight;
        cell[1] += eg * T.weight;
        cell[2] += eb * T.weight;
    }

    size_t rowCells_;
    std::vector<int> errors_;
    std::array<int*, kRows> rows_{};
};

template <class Lookup>
class TFloydSteinbergDitherer : public TErrorDiffusionDitherer<Lookup, TFloydSteinbergKernel> {
public:
    using TErrorDiffusionDitherer<Lookup, TFloydSteinbergKernel>::TErrorDiffusionDitherer;
};

// A kernel five pixels wide and three rows deep; each engine brings its divisor and spreading.
template <class Lookup, class Kernel>
class T5by3Ditherer : public TErrorDiffusionDitherer<Lookup, Kernel> {
    static_assert(gifreduce::KernelRows<Kernel>() == 3 && gifreduce::KernelBorder<Kernel>() == 2);

public:
    using TErrorDiffusionDitherer<Lookup, Kernel>::TErrorDiffusionDitherer;
};

template <class Lookup>
class TStuckiDitherer : public T5by3Ditherer<Lookup, TStuckiKernel> {
public:
    using T5by3Ditherer<Lookup, TStuckiKernel>::T5by3Ditherer;
};
template <class Lookup>
class TSierraDitherer : public T5by3Ditherer<Lookup, TSierraKernel> {
public:
    using T5by3Ditherer<Lookup, TSierraKernel>::T5by3Ditherer;
};
template <class Lookup>
class TJaJuNiDitherer : public T5by3Ditherer<Lookup, TJaJuNiKernel> {
public:
    using T5by3Ditherer<Lookup, TJaJuNiKernel>::T5by3Ditherer;
};
template <class Lookup>
class TSteveArcheDitherer : public TErrorDiffusionDitherer<Lookup, TSteveArcheKernel> {
public:
    using TErrorDiffusionDitherer<Lookup, TSteveArcheKernel>::TErrorDiffusionDitherer;
};
template <class Lookup>
class TBurkesDitherer : public TErrorDiffusionDitherer<Lookup, TBurkesKernel> {
public:
    using TErrorDiffusionDitherer<Lookup, TBurkesKernel>::TErrorDiffusionDitherer;
};
