#pragma once
// Octree colour quantization: every colour added descends a tree of eight levels (bit 7 - level
// of red, green and blue choosing one of eight children); whenever there are more leaves than
// colours wanted, the deepest reducible node folds its children into itself.
#include "gif/internal/ColorLookup.h"
#include "gif/internal/DitherEngine.h"

#include <cstdint>
#include <vector>

struct TOctreeNode {
    bool leaf = false;
    uint32_t level = 0;
    uint64_t pixelCount = 0;
    uint64_t red = 0, green = 0, blue = 0;
    int32_t children[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // node numbers; 0 (the root) means none
    int32_t nextReducible = 0; // link in the reducible list of its level
};

class TColorQuantizer {
public:
    // maxColors >= 1; colorBits (1..8) is the depth of the tree: nodes at that level are leaves.
    TColorQuantizer(int maxColors, int colorBits);

    void AddColor(int r, int g, int b);
    void AddRow(const uint8_t* src, TPixelLayout layout, int width);
    int LeafCount() const { return leafCount_; }
    // The leaves in tree order (children 0..7 depth first), each its sums over its count.
    std::vector<TPaletteColor> Palette() const;

private:
    int32_t CreateNode(uint32_t level);
    void FreeNode(int32_t node);
    bool Reduce();
    void AddToLeaf(int32_t node, int r, int g, int b)
    {
        TOctreeNode& n = nodes_[size_t(node)];
        ++n.pixelCount;
        n.red += uint64_t(r);
        n.green += uint64_t(g);
        n.blue += uint64_t(b);
    }
    void Collect(int32_t node, std::vector<TPaletteColor>& palette) const;

    int maxColors_;
    int colorBits_;
    int leafCount_ = 0;
    std::vector<TOctreeNode> nodes_; // node 0 is the root
    std::vector<int32_t> free_;
    int32_t reducible_[9] = {}; // heads per level; 0 = empty
    // Where the descent of a colour stands after at most kCacheLevels levels, per colour at
    // kCacheLevels bits per channel; an entry is good while no reduction has freed nodes since it
    // was made (its generation is the current one). Nodes are only freed by reductions.
    static constexpr int kCacheLevels = 4;
    struct TCacheEntry {
        uint32_t generation = 0;
        int32_t node = 0;
    };
    std::vector<TCacheEntry> cache_;
    uint32_t generation_ = 1;
};
