// The page's canvas: a frame goes onto it through its 2D context
// (putImageData), kept at the back buffer's own size; the page's style
// stretches it over its 4:3 box.
//
// A 2D canvas rather than WebGL: in browsers that draw with a software GPU
// (SwiftShader, as in headless Chromium) a streaming texture's upload and
// the stretched quad cost the GPU process more than a whole pass of the
// game, on the same processor cores the game runs on.
#include <cstdint>
#include <vector>

#include <emscripten.h>

#include "kit/os/web/os_web.h"

namespace {

EM_JS(void, put_frame_on_canvas, (const uint8_t* rgba, int width, int height, int sharp), {
    const canvas = Module.canvas;
    if (!canvas) return;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        Module.vrexionCanvas2d = null;
    }
    if (!Module.vrexionCanvas2d) Module.vrexionCanvas2d = canvas.getContext('2d', { alpha: false });
    const context = Module.vrexionCanvas2d;
    if (!context) return;
    // The picture over the wasm memory, made again when the memory grew
    // (growing replaces its buffer).
    let image = Module.vrexionFrameImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba ||
        image.width !== width || image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        Module.vrexionFrameImage = image;
    }
    context.putImageData(image, 0, 0);
    canvas.classList.toggle('sharp', !!sharp);
});

EM_JS(int, canvas_shown_width, (), {
    const canvas = Module.canvas;
    return canvas ? Math.round(canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1)) : 0;
});

EM_JS(int, canvas_shown_height, (), {
    const canvas = Module.canvas;
    return canvas ? Math.round(canvas.getBoundingClientRect().height * (window.devicePixelRatio || 1)) : 0;
});

// The frame in the canvas's byte order (red, green, blue, opaque).
std::vector<uint32_t> canvas_pixels;

}  // namespace

void os_web_show_frame(const uint32_t* argb, int width, int height, bool sharp) {
    const size_t count = size_t(width) * size_t(height);
    if (canvas_pixels.size() != count) canvas_pixels.assign(count, 0);
    uint32_t* out = canvas_pixels.data();
    // 0xAARRGGBB (bytes B, G, R, A) to bytes R, G, B, 255; the compiler
    // makes this loop a vector one.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = argb[i];
        out[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    put_frame_on_canvas(reinterpret_cast<const uint8_t*>(out), width, height, sharp ? 1 : 0);
}

void os_web_canvas_shown_size(int* width, int* height) {
    *width = canvas_shown_width();
    *height = canvas_shown_height();
}
