#include "live/engine/ShmPreview.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "live/engine/EngineLog.h"
#include "live/engine/Yuv420.h"

struct ShmPreview::X {
    Display* display = nullptr;  // a connection of the presenting thread's own
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm = {};
    bool attached = false;

    ~X() {
        if (attached) XShmDetach(display, &shm);
        if (image) XDestroyImage(image);  // frees the XImage only: data is the segment
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
    }
};

namespace {

std::atomic<bool> g_attachFailed{false};

int OnAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

// The window's pixels are 32-bit words 0x00RRGGBB in little-endian order: B, G, R, X bytes,
// as a BGRA texture reads back.
bool TakesBgrx(const XWindowAttributes& attributes, const XImage* image) {
    const Visual* v = attributes.visual;
    return v && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
           image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
}

constexpr uint32_t kRed = 0x00FF0000;  // as a BGRX word

// Draws the outline as the renderer does: the box's edges one pixel wide (kept inside the
// window) and a ring of 6 canvas pixels round each corner and each edge's middle.
void DrawOutline(XImage* image, const PreviewOutline& box, float sx, float sy) {
    const int w = image->width, h = image->height;
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        reinterpret_cast<uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line))[x] = kRed;
    };
    // An edge just past the window's right or bottom (an item over the whole canvas) is drawn
    // on its last pixel; one further off is not seen. Clamped as floats: an item dragged far off
    // the canvas lies beyond what an int holds.
    auto near = [](float v, int size) { return v >= -1.0f && v <= float(size) + 1.0f; };
    auto clampTo = [](float v, int size) {
        return int(std::floor(std::clamp(v, 0.0f, float(size - 1))));
    };
    const float left = box.left * sx, right = box.right * sx;
    const float top = box.top * sy, bottom = box.bottom * sy;
    const int x0 = clampTo(left, w), x1 = clampTo(right, w);
    const int y0 = clampTo(top, h), y1 = clampTo(bottom, h);
    for (const float y : {top, bottom})
        if (near(y, h) && right >= 0 && left < float(w))
            for (int x = x0; x <= x1; ++x) put(x, clampTo(y, h));
    for (const float x : {left, right})
        if (near(x, w) && bottom >= 0 && top < float(h))
            for (int y = y0; y <= y1; ++y) put(clampTo(x, w), y);
    const float rx = 6.0f * sx, ry = 6.0f * sy;
    const int steps = 8 * int(std::ceil(std::max(rx, ry))) + 8;
    const float midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    const float handles[][2] = {{box.left, box.top},  {box.left, box.bottom}, {box.right, box.top},
                                {box.right, box.bottom}, {midX, box.top},     {box.left, midY},
                                {midX, box.bottom},   {box.right, midY}};
    for (const auto& handle : handles) {
        const float cx = handle[0] * sx, cy = handle[1] * sy;
        if (cx < -rx - 1 || cy < -ry - 1 || cx > float(w) + rx + 1 || cy > float(h) + ry + 1)
            continue;
        for (int i = 0; i < steps; ++i) {
            const float a = float(i) * 2.0f * float(M_PI) / float(steps);
            put(int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a))));
        }
    }
}

}  // namespace

std::unique_ptr<ShmPreview> ShmPreview::Create(unsigned long window, std::function<void()> draw) {
    auto x = std::make_unique<X>();
    x->display = XOpenDisplay(nullptr);
    if (!x->display || !window || !XShmQueryExtension(x->display)) return nullptr;
    x->window = window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, window, &attributes) || attributes.width <= 0 ||
        attributes.height <= 0 || (attributes.depth != 24 && attributes.depth != 32))
        return nullptr;
    const auto width = static_cast<unsigned>(attributes.width);
    const auto height = static_cast<unsigned>(attributes.height);
    x->image = XShmCreateImage(x->display, attributes.visual, unsigned(attributes.depth), ZPixmap,
                               nullptr, &x->shm, width, height);
    if (!x->image || !TakesBgrx(attributes, x->image)) return nullptr;
    x->shm.shmid =
        shmget(IPC_PRIVATE, size_t(x->image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (x->shm.shmid < 0) return nullptr;
    x->shm.shmaddr = x->image->data = static_cast<char*>(shmat(x->shm.shmid, nullptr, 0));
    // Gone once both sides let go of it, whatever happens next.
    shmctl(x->shm.shmid, IPC_RMID, nullptr);
    if (x->shm.shmaddr == reinterpret_cast<char*>(-1)) return nullptr;
    x->shm.readOnly = True;
    // A server that cannot reach the segment (another machine) answers with an error, which
    // Xlib's default handler would turn into the end of the program.
    g_attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(&OnAttachError);
    x->attached = XShmAttach(x->display, &x->shm);
    XSync(x->display, False);
    XSetErrorHandler(previous);
    if (!x->attached || g_attachFailed) {
        x->attached = false;
        return nullptr;
    }
    x->gc = XCreateGC(x->display, window, 0, nullptr);

    std::unique_ptr<ShmPreview> preview(new ShmPreview);
    preview->m_width = width;
    preview->m_height = height;
    preview->m_draw = std::move(draw);
    preview->m_x = std::move(x);
    obs_enter_graphics();
    preview->m_target = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    for (gs_stagesurf_t*& stage : preview->m_stage) stage = gs_stagesurface_create(width, height, GS_BGRA);
    obs_leave_graphics();
    if (!preview->m_target || !preview->m_stage[0] || !preview->m_stage[1]) return nullptr;
    ShmPreview* raw = preview.get();
    preview->m_thread = std::thread([raw] { raw->present(); });
    return preview;
}

ShmPreview::~ShmPreview() {
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    obs_enter_graphics();
    gs_texrender_destroy(m_target);
    for (gs_stagesurf_t* stage : m_stage) gs_stagesurface_destroy(stage);
    obs_leave_graphics();
    video_frame_free(&m_picture);
}

void ShmPreview::capture() {
    obs_enter_graphics();
    // The picture of the time before: long read back, so mapping it waits for nothing.
    gs_stagesurf_t* older = m_stage[m_next ^ 1];
    uint8_t* pixels = nullptr;
    uint32_t linesize = 0;
    if (m_staged && gs_stagesurface_map(older, &pixels, &linesize)) {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_busy) {
            const size_t row = size_t(m_width) * 4;
            char* out = m_x->image->data;
            for (uint32_t y = 0; y < m_height; ++y)
                std::memcpy(out + size_t(y) * m_x->image->bytes_per_line, pixels + size_t(y) * linesize,
                            row);
            m_busy = true;
            m_paint = false;
            guard.unlock();
            m_wake.notify_one();
        }
        gs_stagesurface_unmap(older);
    }
    gs_texrender_reset(m_target);
    if (gs_texrender_begin(m_target, m_width, m_height)) {
        vec4 grey;
        vec4_from_rgba(&grey, 0x4C4C4C);
        grey.w = 1.0f;
        gs_clear(GS_CLEAR_COLOR, &grey, 1.0f, 0);
        m_draw();
        gs_texrender_end(m_target);
        gs_stage_texture(m_stage[m_next], gs_texrender_get_texture(m_target));
        m_next ^= 1;
        m_staged = true;
    }
    obs_leave_graphics();
}

bool ShmPreview::show(const video_frame& picture, const video_scale_info& shape,
                      std::vector<PreviewOutline> outlines, float canvasWidth, float canvasHeight) {
    // A picture the renderer drew before is older than this one: never sent after it.
    m_staged = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_busy) return false;
        if (!m_picture.data[0] || m_pictureShape.width != shape.width ||
            m_pictureShape.height != shape.height) {
            video_frame_free(&m_picture);
            video_frame_init(&m_picture, VIDEO_FORMAT_NV12, shape.width, shape.height);
        }
        video_frame_copy(&m_picture, &picture, VIDEO_FORMAT_NV12, shape.height);
        m_pictureShape = shape;
        m_outlines = std::move(outlines);
        m_canvasWidth = canvasWidth;
        m_canvasHeight = canvasHeight;
        m_paint = true;
        m_busy = true;
    }
    m_wake.notify_one();
    ++m_shown;
    return true;
}

bool ShmPreview::paint() {
    Yuv420 picture;
    for (int i = 0; i < 2; ++i) {
        picture.plane[i] = m_picture.data[i];
        picture.line[i] = m_picture.linesize[i];
    }
    picture.width = m_pictureShape.width;
    picture.height = m_pictureShape.height;
    picture.semiPlanar = true;
    picture.space = m_pictureShape.colorspace;
    picture.range = m_pictureShape.range;
    if (!Yuv420ToBgrx(picture, reinterpret_cast<uint8_t*>(m_x->image->data),
                      uint32_t(m_x->image->bytes_per_line), m_width, m_height))
        return false;
    if (m_canvasWidth > 0 && m_canvasHeight > 0)
        for (const PreviewOutline& box : m_outlines)
            DrawOutline(m_x->image, box, float(m_width) / m_canvasWidth,
                        float(m_height) / m_canvasHeight);
    return true;
}

void ShmPreview::present() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_busy || m_quit; });
        if (m_quit) return;
        const bool paintFirst = m_paint;
        guard.unlock();
        // A picture that cannot be made keeps the one shown.
        if (!paintFirst || paint()) {
            XShmPutImage(m_x->display, m_x->window, m_x->gc, m_x->image, 0, 0, 0, 0, m_width,
                         m_height, False);
            // The server has read the segment once it answers: only then may it be written.
            XSync(m_x->display, False);
        }
        guard.lock();
        m_busy = false;
    }
}
