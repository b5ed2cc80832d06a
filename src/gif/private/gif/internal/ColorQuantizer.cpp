/*
 * Builds an octree palette from added colours. Each colour descends from the root to a leaf at
 * depth `colorBits_` and is summed into that leaf. When a new node pushes the leaf count past
 * `maxColors_`, Reduce folds the deepest reducible node's children into it. Freed slots are reused
 * through `free_`. A 4096-entry cache remembers where a colour's descent reached after four
 * levels, and every reduction invalidates the cache by bumping `generation_`. Palette then
 * averages each leaf.
 */
#include "gif/internal/ColorQuantizer.h"

#include <algorithm>

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits) :
    maxColors_(std::max(1, maxColors)),
    colorBits_(std::clamp(colorBits, 1, 8)),
    cache_(size_t(1) << (3 * kCacheLevels))
{
    nodes_.reserve(4096);
    nodes_.emplace_back(); // the root, level 0
}

// A recycled slot is reset in full. Leaves are counted, and inner nodes are pushed onto the
// reducible list of their level.
int32_t TColorQuantizer::CreateNode(uint32_t level)
{
    int32_t node;
    if (!free_.empty()) {
        node = free_.back();
        free_.pop_back();
        nodes_[size_t(node)] = TOctreeNode{};
    } else {
        node = int32_t(nodes_.size());
        nodes_.emplace_back();
    }
    TOctreeNode& n = nodes_[size_t(node)];
    n.level = level;
    if (int(level) == colorBits_) {
        n.leaf = true;
        ++leafCount_;
    } else {
        n.nextReducible = reducible_[level];
        reducible_[level] = node;
    }
    return node;
}

void TColorQuantizer::FreeNode(int32_t node)
{
    free_.push_back(node);
}

void TColorQuantizer::AddColor(int r, int g, int b)
{
    constexpr int drop = 8 - kCacheLevels;
    // The key keeps the top 4 bits of each channel. For example, r=200, g=17, b=255 gives 12, 1,
    // 15, so the key is 12<<8 | 1<<4 | 15 = 3087.
    TCacheEntry& entry = cache_[size_t((r >> drop) << (2 * kCacheLevels) | (g >> drop) << kCacheLevels | (b >> drop))];
    const bool cached = entry.generation == generation_;
    // A valid entry resumes the descent at a node already reached. Otherwise the descent starts at
    // the root.
    int32_t node = cached ? entry.node : 0;
    uint32_t level = nodes_[size_t(node)].level;
    bool created = false;
    while (!nodes_[size_t(node)].leaf) {
        const int shift = 7 - int(level);
        const int index = ((r >> shift) & 1) << 2 | ((g >> shift) & 1) << 1 | ((b >> shift) & 1);
        int32_t child = nodes_[size_t(node)].children[index];
        // A child number of 0 means none, which works because the root is never anyone's child.
        if (child == 0) {
            child = CreateNode(level + 1);
            nodes_[size_t(node)].children[index] = child;
            created = true;
        }
        node = child;
        ++level;
        if (!cached && int(level) == kCacheLevels) {
            entry.generation = generation_;
            entry.node = node;
        }
    }
    // A leaf reached above level 4 is cached as the end point.
    if (!cached && int(level) < kCacheLevels) {
        entry.generation = generation_;
        entry.node = node;
    }
    AddToLeaf(node, r, g, b);
    // Only new nodes can raise the leaf count, so only then is reduction tried. The loop stops
    // when Reduce can do no more.
    if (created) {
        while (leafCount_ > maxColors_ && Reduce()) { }
    }
}

void TColorQuantizer::AddRow(const uint8_t* src, TPixelLayout layout, int width)
{
    for (int x = 0; x < width; ++x, src += layout.step)
        AddColor(src[layout.r], src[layout.g], src[layout.b]);
}

bool TColorQuantizer::Reduce()
{
    // The deepest reducible node; the root (level 0) only when nothing deeper is left, so that a
    // wish for fewer colours than the root has children still ends.
    int level = colorBits_ - 1;
    while (level > 0 && reducible_[level] == 0)
        --level;
    int32_t node = reducible_[level];
    if (level == 0) {
        if (nodes_[0].leaf)
            return false;
        node = 0;
    }
    TOctreeNode& n = nodes_[size_t(node)];
    if (level > 0)
        reducible_[level] = n.nextReducible;
    int children = 0;
    for (int32_t& child : n.children) {
        if (child == 0)
            continue;
        const TOctreeNode& c = nodes_[size_t(child)];
        n.pixelCount += c.pixelCount;
        n.red += c.red;
        n.green += c.green;
        n.blue += c.blue;
        FreeNode(child);
        child = 0;
        ++children;
    }
    n.leaf = true;
    // The folded children become one leaf; with eight children, the count drops by seven.
    leafCount_ -= children - 1;
    ++generation_;
    return true;
}

void TColorQuantizer::Collect(int32_t node, std::vector<TPaletteColor>& palette) const
{
    const TOctreeNode& n = nodes_[size_t(node)];
    if (n.leaf) {
        TPaletteColor color = 0xFF000000;
        // Each channel is its integer average. A leaf without pixels stays opaque black.
        if (n.pixelCount > 0)
            color |= uint32_t(n.red / n.pixelCount) << 16 | uint32_t(n.green / n.pixelCount) << 8 |
                uint32_t(n.blue / n.pixelCount);
        palette.push_back(color);
        return;
    }
    for (int32_t child : n.children)
        if (child != 0)
            Collect(child, palette);
}

std::vector<TPaletteColor> TColorQuantizer::Palette() const
{
    std::vector<TPaletteColor> palette;
    // A quantizer that was never fed has a bare root and no leaf: no colours.
    if (leafCount_ > 0)
        Collect(0, palette);
    return palette;
}
