#include "live/engine/CpuFrameFilter.h"

#include <graphics/matrix4.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "live/engine/CachedScaler.h"
#include "live/engine/ObsRef.h"

namespace {

constexpr const char* kFilterId = "pelimor_cpu_frames";
constexpr const char* kFilterName = "pelimor cpu frames";

enum class Kind { Foreign, Rgb, Yuv };

// How the filter handles a format, and the texture it becomes.
Kind KindOf(video_format format, gs_color_format* texture) {
    switch (format) {
    case VIDEO_FORMAT_BGRX: *texture = GS_BGRX; return Kind::Rgb;
    case VIDEO_FORMAT_BGRA: *texture = GS_BGRA; return Kind::Rgb;
    case VIDEO_FORMAT_RGBA: *texture = GS_RGBA; return Kind::Rgb;
    case VIDEO_FORMAT_I420:
    case VIDEO_FORMAT_NV12:
    case VIDEO_FORMAT_YVYU:
    case VIDEO_FORMAT_YUY2:
    case VIDEO_FORMAT_UYVY:
    case VIDEO_FORMAT_I422:
    case VIDEO_FORMAT_I444: *texture = GS_BGRX; return Kind::Yuv;
    case VIDEO_FORMAT_I40A:
    case VIDEO_FORMAT_I42A:
    case VIDEO_FORMAT_YUVA: *texture = GS_BGRA; return Kind::Yuv;
    default: return Kind::Foreign;
    }
}

// The colour space whose matrix the frame carries; VIDEO_CS_DEFAULT when it is none the filter
// converts (HDR, or a matrix of the source's own).
video_colorspace SpaceOf(const obs_source_frame* frame) {
    if (frame->trc == VIDEO_TRC_PQ || frame->trc == VIDEO_TRC_HLG) return VIDEO_CS_DEFAULT;
    const video_range_type range = frame->full_range ? VIDEO_RANGE_FULL : VIDEO_RANGE_PARTIAL;
    for (video_colorspace space : {VIDEO_CS_709, VIDEO_CS_601}) {
        float matrix[16], low[3], high[3];
        if (!video_format_get_parameters_for_format(space, range, frame->format, matrix, low, high))
            continue;
        bool same = true;
        for (int i = 0; i < 16 && same; ++i) same = std::fabs(matrix[i] - frame->color_matrix[i]) < 1e-3f;
        if (same) return space;
    }
    return VIDEO_CS_DEFAULT;
}

std::atomic<CpuFrameTap*> g_tap{nullptr};

struct CpuFrames {
    obs_source_t* self = nullptr;

    std::mutex lock;                      // pending and foreign, between tick and removal
    obs_source_frame* pending = nullptr;  // the newest frame, held until drawn or replaced
    bool foreign = false;                 // the newest frame went to libobs

    std::atomic<uint32_t> width{0}, height{0};
    std::atomic<bool> opaque{false};

    // The graphics thread's own.
    CachedScaler scaler;
    gs_texture_t* texture = nullptr;
    gs_color_format textureFormat = GS_UNKNOWN;
    gs_samplerstate_t* point = nullptr;
    bool flip = false;
    bool opaqueTexture = false;
};

void ReleasePending(CpuFrames* f, obs_source_t* parent) {
    obs_source_frame* frame = nullptr;
    {
        std::lock_guard<std::mutex> guard(f->lock);
        std::swap(frame, f->pending);
    }
    if (frame && parent) obs_source_release_frame(parent, frame);
}

const char* FilterName(void*) { return kFilterName; }

void* Create(obs_data_t*, obs_source_t* self) {
    auto* f = new CpuFrames;
    f->self = self;
    return f;
}

void Destroy(void* data) {
    auto* f = static_cast<CpuFrames*>(data);
    // A frame still held belongs to a parent being destroyed: its cache frees it.
    obs_enter_graphics();
    gs_texture_destroy(f->texture);
    gs_samplerstate_destroy(f->point);
    obs_leave_graphics();
    delete f;
}

void Remove(void* data, obs_source_t* parent) { ReleasePending(static_cast<CpuFrames*>(data), parent); }

uint32_t Width(void* data) { return static_cast<CpuFrames*>(data)->width; }
uint32_t Height(void* data) { return static_cast<CpuFrames*>(data)->height; }

// On the graphics thread as the source ticks: the frame is only kept. Returning none keeps
// libobs from uploading and converting it.
obs_source_frame* FilterVideo(void* data, obs_source_frame* frame) {
    auto* f = static_cast<CpuFrames*>(data);
    gs_color_format texture = GS_UNKNOWN;
    const Kind kind = KindOf(frame->format, &texture);
    const video_colorspace space = kind == Kind::Yuv ? SpaceOf(frame) : VIDEO_CS_DEFAULT;
    const bool ours = kind == Kind::Rgb || (kind == Kind::Yuv && space != VIDEO_CS_DEFAULT);
    f->width = frame->width;
    f->height = frame->height;
    f->opaque = ours && texture == GS_BGRX;  // a YUV frame without alpha, or BGRX
    // Told while the frame is still only ours: once pending, a removal may release it.
    if (CpuFrameTap* tap = g_tap.load(); tap && ours)
        tap->onFrame(obs_filter_get_parent(f->self), frame, space);
    obs_source_frame* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(f->lock);
        f->foreign = !ours;
        old = f->pending;
        f->pending = ours ? frame : nullptr;
    }
    if (old) obs_source_release_frame(obs_filter_get_parent(f->self), old);
    return ours ? nullptr : frame;
}

// `canvas`: the render target's format, which an opaque YUV frame is converted to so that it
// can be copied into the canvas.
bool Convert(CpuFrames* f, const obs_source_frame* frame, gs_color_format canvas) {
    gs_color_format format = GS_UNKNOWN;
    const Kind kind = KindOf(frame->format, &format);
    const bool opaque = format == GS_BGRX;
    if (kind == Kind::Yuv && opaque && (canvas == GS_RGBA || canvas == GS_BGRA)) format = canvas;
    if (!f->texture || f->textureFormat != format || gs_texture_get_width(f->texture) != frame->width ||
        gs_texture_get_height(f->texture) != frame->height) {
        gs_texture_destroy(f->texture);
        f->texture = gs_texture_create(frame->width, frame->height, format, 1, nullptr, GS_DYNAMIC);
        f->textureFormat = format;
    }
    uint8_t* out = nullptr;
    uint32_t outLine = 0;
    if (!f->texture || !gs_texture_map(f->texture, &out, &outLine)) return false;
    bool done = true;
    if (kind == Kind::Rgb) {
        const size_t row = size_t(frame->width) * 4;
        for (uint32_t y = 0; y < frame->height; ++y)
            std::memcpy(out + size_t(y) * outLine, frame->data[0] + size_t(y) * frame->linesize[0], row);
    } else {
        const video_scale_info from = {frame->format, frame->width, frame->height,
                                       frame->full_range ? VIDEO_RANGE_FULL : VIDEO_RANGE_PARTIAL,
                                       SpaceOf(frame)};
        const video_format outFormat = format == GS_BGRA   ? VIDEO_FORMAT_BGRA
                                       : format == GS_RGBA ? VIDEO_FORMAT_RGBA
                                                           : VIDEO_FORMAT_BGRX;
        const video_scale_info to = {outFormat, frame->width, frame->height, VIDEO_RANGE_FULL,
                                     from.colorspace};
        uint8_t* planes[MAX_AV_PLANES] = {out};
        const uint32_t lines[MAX_AV_PLANES] = {outLine};
        done = f->scaler.scale(to, from, planes, lines, frame->data, frame->linesize);
    }
    gs_texture_unmap(f->texture);
    f->flip = frame->flip;
    f->opaqueTexture = opaque;
    return done;
}

// The item lies pixel for pixel on the canvas (its top left at *x, *y): bilinear sampling
// would fetch four texels to give back the one under each pixel's centre.
bool PixelAligned(int* x, int* y) {
    matrix4 m;
    gs_matrix_get(&m);
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    if (!(near(m.x.x, 1) && near(m.y.y, 1) && near(m.x.y, 0) && near(m.y.x, 0) &&
          near(m.t.x, std::round(m.t.x)) && near(m.t.y, std::round(m.t.y))))
        return false;
    *x = int(std::round(m.t.x));
    *y = int(std::round(m.t.y));
    return true;
}

// An opaque frame that lies pixel for pixel inside the canvas replaces what is under it, as
// an unblended draw would: a copy does it without shading a pixel.
bool CopyIntoCanvas(CpuFrames* f, int x, int y) {
    gs_texture_t* canvas = gs_get_render_target();
    if (!canvas || f->flip || !f->opaqueTexture || x < 0 || y < 0 ||
        gs_texture_get_color_format(canvas) != f->textureFormat)
        return false;
    const uint32_t w = gs_texture_get_width(f->texture), h = gs_texture_get_height(f->texture);
    if (uint32_t(x) + w > gs_texture_get_width(canvas) ||
        uint32_t(y) + h > gs_texture_get_height(canvas))
        return false;
    gs_copy_texture_region(canvas, uint32_t(x), uint32_t(y), f->texture, 0, 0, w, h);
    return true;
}

void Render(void* data, gs_effect_t*) {
    auto* f = static_cast<CpuFrames*>(data);
    obs_source_frame* frame = nullptr;
    bool foreign = false;
    {
        std::lock_guard<std::mutex> guard(f->lock);
        std::swap(frame, f->pending);
        foreign = f->foreign;
    }
    if (foreign) {
        obs_source_skip_video_filter(f->self);
        return;
    }
    gs_texture_t* target = gs_get_render_target();
    if (frame) {
        Convert(f, frame, target ? gs_texture_get_color_format(target) : GS_UNKNOWN);
        obs_source_release_frame(obs_filter_get_parent(f->self), frame);
    }
    if (!f->texture) return;
    int x = 0, y = 0;
    const bool aligned = PixelAligned(&x, &y);
    if (aligned && CopyIntoCanvas(f, x, y)) return;

    gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
    gs_eparam_t* image = gs_effect_get_param_by_name(effect, "image");
    const bool srgb = gs_framebuffer_srgb_enabled();
    gs_enable_framebuffer_srgb(false);
    gs_effect_set_texture(image, f->texture);
    if (aligned) {
        if (!f->point) {
            gs_sampler_info info = {};
            info.filter = GS_FILTER_POINT;
            info.address_u = info.address_v = info.address_w = GS_ADDRESS_CLAMP;
            info.max_anisotropy = 1;
            f->point = gs_samplerstate_create(&info);
        }
        gs_effect_set_next_sampler(image, f->point);
    }
    gs_blend_state_push();
    if (f->opaqueTexture) gs_enable_blending(false);
    while (gs_effect_loop(effect, "Draw")) gs_draw_sprite(f->texture, f->flip ? GS_FLIP_V : 0, 0, 0);
    gs_blend_state_pop();
    gs_enable_framebuffer_srgb(srgb);
}

}  // namespace

void RegisterCpuFrameFilter() {
    static obs_source_info info = [] {
        obs_source_info i = {};
        i.id = kFilterId;
        i.type = OBS_SOURCE_TYPE_FILTER;
        i.output_flags = OBS_SOURCE_ASYNC_VIDEO;
        i.get_name = FilterName;
        i.create = Create;
        i.destroy = Destroy;
        i.filter_video = FilterVideo;
        i.filter_remove = Remove;
        i.video_render = Render;
        i.get_width = Width;
        i.get_height = Height;
        return i;
    }();
    obs_register_source(&info);
}

bool AttachCpuFrameFilter(obs_source_t* source) {
    // The source keeps its own reference to the filter once added.
    const ObsSourceRef filter(obs_source_create_private(kFilterId, kFilterName, nullptr));
    if (!filter) return false;
    obs_source_filter_add(source, filter);
    return obs_filter_get_parent(filter) == source;
}

void SetCpuFrameTap(CpuFrameTap* tap) { g_tap = tap; }

bool ShowsOpaqueCpuFrame(obs_source_t* source) {
    // A new reference, held while its data is read.
    const ObsSourceRef filter(obs_source_get_filter_by_name(source, kFilterName));
    if (!filter) return false;
    auto* f = static_cast<CpuFrames*>(obs_obj_get_data(filter));
    bool opaque = false;
    if (f) {
        std::lock_guard<std::mutex> guard(f->lock);
        opaque = !f->foreign && f->opaque && f->width && f->height;
    }
    return opaque;
}
