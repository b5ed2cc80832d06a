#pragma once
// Wuffs (the peer, benchmarks only) decoding a whole GIF held in memory: into an 8-bit screen of
// colour indices, or into a non-premultiplied BGRA canvas with each frame's disposal applied the
// way Wuffs' own players do. Returns the frame pixels decoded, or -1 on an error.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

long long wuffs_peer_decode_indices(const uint8_t* data, size_t size);
// visit (may be null) sees the canvas after each frame.
long long wuffs_peer_decode_rgba(const uint8_t* data, size_t size, void (*visit)(const uint8_t* bgra, void* context),
                                 void* context);

#ifdef __cplusplus
}
#endif
