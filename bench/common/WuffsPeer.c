// The Wuffs peer: the single-file release built with only its GIF decoder.
#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__GIF
#define WUFFS_CONFIG__MODULE__LZW
#include "wuffs-v0.3.c"

#include "WuffsPeer.h"

#include <stdlib.h>
#include <string.h>

// Copies the frame's rectangle between two canvases: only that area can change or need restoring.
static void copy_rect(uint8_t* dst, const uint8_t* src, wuffs_base__rect_ie_u32 r, uint32_t w, uint32_t h)
{
    // right and bottom are capped at the canvas size. A rectangle that starts at or beyond its
    // capped right edge copies nothing. Offsets are 4 bytes per pixel.
    const uint32_t right = r.max_excl_x < w ? r.max_excl_x : w, bottom = r.max_excl_y < h ? r.max_excl_y : h;
    if (r.min_incl_x >= right)
        return;
    for (uint32_t y = r.min_incl_y; y < bottom; ++y)
        memcpy(dst + ((size_t)y * w + r.min_incl_x) * 4, src + ((size_t)y * w + r.min_incl_x) * 4,
               (size_t)(right - r.min_incl_x) * 4);
}

static long long decode(const uint8_t* data, size_t size, int rgba, void (*visit)(const uint8_t*, void*),
                        void* context)
{
    // pixels stays -1 unless the frame loop reaches the end of the data. Every failure jumps to
    // done, where all buffers and the decoder are freed.
    long long pixels = -1;
    uint8_t* screen = NULL;
    uint8_t* previous = NULL;
    uint8_t* work = NULL;
    wuffs_gif__decoder* decoder = wuffs_gif__decoder__alloc();
    if (!decoder)
        return -1;
    // The reader spans all the data and is marked closed, so the decoder expects no more input
    // after it.
    wuffs_base__io_buffer src = wuffs_base__ptr_u8__reader((uint8_t*)data, size, true);
    wuffs_base__image_config ic = {0};
    if (wuffs_gif__decoder__decode_image_config(decoder, &ic, &src).repr)
        goto done;
    const uint32_t w = wuffs_base__pixel_config__width(&ic.pixcfg), h = wuffs_base__pixel_config__height(&ic.pixcfg);
    const size_t bpp = rgba ? 4 : 1;
    wuffs_base__pixel_config__set(&ic.pixcfg,
                                  rgba ? WUFFS_BASE__PIXEL_FORMAT__BGRA_NONPREMUL
                                       : WUFFS_BASE__PIXEL_FORMAT__INDEXED__BGRA_BINARY,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, w, h);
    const size_t bytes = (size_t)w * h * bpp;
    // An indexed buffer carries its 256-entry palette after the pixels.
    const size_t slice = rgba ? bytes : bytes + 1024;
    // The BGRA canvas starts zeroed, meaning fully transparent. Allocating at least 1 byte keeps a
    // 0 x 0 picture from looking like an allocation failure.
    screen = rgba ? calloc(bytes ? bytes : 1, 1) : malloc(slice);
    if (rgba)
        previous = malloc(bytes ? bytes : 1);
    // The work buffer is sized to the decoder's maximum need.
    const uint64_t workLength = wuffs_gif__decoder__workbuf_len(decoder).max_incl;
    work = malloc(workLength ? workLength : 1);
    if (!screen || !work || (rgba && !previous))
        goto done;
    wuffs_base__pixel_buffer pb;
    if (wuffs_base__pixel_buffer__set_from_slice(&pb, &ic.pixcfg, wuffs_base__make_slice_u8(screen, slice)).repr)
        goto done;
    long long total = 0;
    for (;;) {
        wuffs_base__frame_config fc = {0};
        wuffs_base__status status = wuffs_gif__decoder__decode_frame_config(decoder, &fc, &src);
        if (status.repr == wuffs_base__note__end_of_data)
            break;
        if (status.repr)
            goto done;
        const wuffs_base__rect_ie_u32 r = wuffs_base__frame_config__bounds(&fc);
        const uint8_t disposal = wuffs_base__frame_config__disposal(&fc);
        // For restore-previous, the frame's area is saved before drawing, so it can be put back
        // after the frame has been visited.
        if (rgba && disposal == WUFFS_BASE__ANIMATION_DISPOSAL__RESTORE_PREVIOUS)
            copy_rect(previous, screen, r, w, h);
        // Indices always overwrite. BGRA blends over the canvas unless the frame asks for
        // overwrite.
        const wuffs_base__pixel_blend blend = !rgba || wuffs_base__frame_config__overwrite_instead_of_blend(&fc)
                                                  ? WUFFS_BASE__PIXEL_BLEND__SRC
                                                  : WUFFS_BASE__PIXEL_BLEND__SRC_OVER;
        status = wuffs_gif__decoder__decode_frame(decoder, &pb, &src, blend,
                                                  wuffs_base__make_slice_u8(work, workLength), NULL);
        // An end-of-data note after a frame's pixels is not treated as an error.
        if (status.repr && status.repr != wuffs_base__note__end_of_data)
            goto done;
        // Counts the frame rectangle's area even if it extends past the canvas: a 960 x 540 frame
        // adds 518,400.
        total += (long long)(r.max_excl_x - r.min_incl_x) * (r.max_excl_y - r.min_incl_y);
        // In index mode, no disposal is applied and there is no visit.
        if (!rgba)
            continue;
        if (visit)
            visit(screen, context);
        // Disposal runs after the visit, so visit sees each frame as drawn. Background disposal
        // clears the rectangle to transparent zeros; previous disposal copies back the saved area.
        if (disposal == WUFFS_BASE__ANIMATION_DISPOSAL__RESTORE_BACKGROUND) {
            for (uint32_t y = r.min_incl_y; y < r.max_excl_y && y < h; ++y)
                memset(screen + ((size_t)y * w + r.min_incl_x) * 4, 0,
                       (size_t)((r.max_excl_x < w ? r.max_excl_x : w) - r.min_incl_x) * 4);
        } else if (disposal == WUFFS_BASE__ANIMATION_DISPOSAL__RESTORE_PREVIOUS) {
            copy_rect(screen, previous, r, w, h);
        }
    }
    pixels = total;
done:
    free(work);
    free(previous);
    free(screen);
    free(decoder);
    return pixels;
}

long long wuffs_peer_decode_indices(const uint8_t* data, size_t size)
{
    return decode(data, size, 0, NULL, NULL);
}

long long wuffs_peer_decode_rgba(const uint8_t* data, size_t size, void (*visit)(const uint8_t*, void*), void* context)
{
    return decode(data, size, 1, visit, context);
}
