#pragma once

struct SDL_Surface;
struct SDL_Rect;

namespace engine {

// Bilinear stretch of `srcRect` of `src` onto the whole of `dst`, both
// ARGB8888 with straight alpha. Samples where SDL_SoftStretchLinear does, with
// the same 7-bit weights, so the two agree to within 2 per channel (a weight
// may land one step apart where SDL's position sits on a step's edge).
// False, with `dst` untouched, for other formats, an empty or outside
// rectangle, surfaces that need locking, or `dst` being `src`.
bool stretchBilinear(const SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst);

// The same result, with the rows of a large output shared among a few
// worker threads (started on first need, joined at exit). Small outputs stay
// on the calling thread.
bool stretchBilinearPooled(const SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst);

}  // namespace engine
