/*
 * Loads four FFmpeg libraries at run time and hands out one shared table of their functions. The
 * first call to Libav opens the libraries, then looks the functions up by name; later calls reuse
 * that outcome, whether success or failure. A caller gets the table only when every one of these
 * lookups succeeded, and otherwise null with the first error's text.
 */
#include "platform/dorvan/detail/Libav.h"

#include <dlfcn.h>

#include <memory>

namespace {

struct tagLoaded
{
    tagLibav api{};
    std::string error;
    bool ok = false;
};

// By the major version the program was built against, as the linker would.
void* OpenLibrary(const char* name, int major, std::string& error)
{
    // With major version 58, "libavutil" becomes "libavutil.so.58".
    const std::string file = std::string(name) + ".so." + std::to_string(major);
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        error = "cannot open " + file;
    return library;
}

// Function is deduced from the table's field, so that field's declared type must match the
// library's signature: dlsym returns a bare address.
template <class Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr)
        error = std::string("missing ") + name;
    return function != nullptr;
}

std::unique_ptr<tagLoaded> Load()
{
    auto loaded = std::make_unique<tagLoaded>();
    std::string& error = loaded->error;
    tagLibav& a = loaded->api;
    void* util = OpenLibrary("libavutil", LIBAVUTIL_VERSION_MAJOR, error);
    // Each open needs the one before it, so the error keeps naming the first library that failed.
    void* codec = util ? OpenLibrary("libavcodec", LIBAVCODEC_VERSION_MAJOR, error) : nullptr;
    void* format = codec ? OpenLibrary("libavformat", LIBAVFORMAT_VERSION_MAJOR, error) : nullptr;
    void* scale = format ? OpenLibrary("libswscale", LIBSWSCALE_VERSION_MAJOR, error) : nullptr;
    if (scale == nullptr)
        return loaded;
#define KAVO_RESOLVE(library, name) Resolve(library, #name, a.name, error)
    // The chain stops at the first missing function, which the error then names. Each name serves
    // as both symbol and table field, so the two must be spelled alike.
    loaded->ok = KAVO_RESOLVE(util, av_strerror) && KAVO_RESOLVE(util, av_frame_alloc) &&
                 KAVO_RESOLVE(util, av_frame_free) && KAVO_RESOLVE(util, av_frame_get_buffer) &&
                 KAVO_RESOLVE(util, av_frame_make_writable) && KAVO_RESOLVE(codec, av_packet_alloc) &&
                 KAVO_RESOLVE(codec, av_packet_free) && KAVO_RESOLVE(codec, av_packet_rescale_ts) &&
                 KAVO_RESOLVE(codec, avcodec_find_encoder) && KAVO_RESOLVE(codec, avcodec_alloc_context3) &&
                 KAVO_RESOLVE(codec, avcodec_free_context) && KAVO_RESOLVE(codec, avcodec_open2) &&
                 KAVO_RESOLVE(codec, avcodec_parameters_from_context) && KAVO_RESOLVE(codec, avcodec_send_frame) &&
                 KAVO_RESOLVE(codec, avcodec_receive_packet) &&
                 KAVO_RESOLVE(format, avformat_alloc_output_context2) && KAVO_RESOLVE(format, avformat_new_stream) &&
                 KAVO_RESOLVE(format, avformat_free_context) && KAVO_RESOLVE(format, avformat_write_header) &&
                 KAVO_RESOLVE(format, av_write_trailer) && KAVO_RESOLVE(format, av_interleaved_write_frame) &&
                 KAVO_RESOLVE(format, avio_open) && KAVO_RESOLVE(format, avio_closep) &&
                 KAVO_RESOLVE(format, avio_write) && KAVO_RESOLVE(format, avio_flush) &&
                 KAVO_RESOLVE(scale, sws_getContext) && KAVO_RESOLVE(scale, sws_scale) &&
                 KAVO_RESOLVE(scale, sws_freeContext);
#undef KAVO_RESOLVE
    return loaded;
}

} // namespace

const tagLibav* Libav(std::string* error)
{
    // The libraries stay open for the rest of the process.
    static const std::unique_ptr<tagLoaded> loaded = Load();
    // A failed load is not retried in this process; the text is copied out on each failing call
    // and left alone on success.
    if (!loaded->ok && error)
        *error = loaded->error;
    return loaded->ok ? &loaded->api : nullptr;
}
