#include "engine/audio/SoundDecoder.h"

#include "engine/core/Owned.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <mutex>

namespace engine {
namespace {

// These libraries free a handle through a pointer to it.
template <class T, void (*destroy)(T**)>
void destroyHandle(T* handle) {
    destroy(&handle);
}
template <class T, void (*destroy)(T**)>
using Handle = Owned<T, destroyHandle<T, destroy>>;

// Members return the libraries' status: negative for an error.
class Decoder {
public:
    int decode(const Path& file) {
        int status = open(file);
        while (status >= 0 && (status = av_read_frame(input_.get(), packet_.get())) >= 0) {
            if (packet_->flags & AV_PKT_FLAG_CORRUPT)
                status = AVERROR_INVALIDDATA;
            else if (packet_->stream_index == stream_)
                status = feed(packet_.get());
            av_packet_unref(packet_.get());
        }
        if (status == AVERROR_EOF)
            status = feed(nullptr);
        return status >= 0 && samples.empty() ? AVERROR_INVALIDDATA : status;
    }

    Samples samples;

private:
    int open(const Path& file) {
        AVFormatContext* input = nullptr;
        const AVInputFormat* format = av_find_input_format(file.extension() == ".mp3" ? "mp3" : "m4a");
        if (const int status = avformat_open_input(&input, ("file:" + file.string()).c_str(), format, nullptr))
            return status;
        input_.reset(input);
        if (input->nb_streams <= stream_)
            return AVERROR_STREAM_NOT_FOUND;
        const AVCodecParameters* parameters = input->streams[stream_]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
            return AVERROR_DECODER_NOT_FOUND;
        codec_.reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(codec_.get(), parameters);
        return avcodec_open2(codec_.get(), codec, nullptr);
    }

    // Null asks for what the codec still holds.
    int feed(const AVPacket* packet) {
        int status = avcodec_send_packet(codec_.get(), packet);
        while (status >= 0 && (status = avcodec_receive_frame(codec_.get(), decoded_.get())) >= 0)
            status = append();
        return status == AVERROR(EAGAIN) || status == AVERROR_EOF ? 0 : status;
    }

    int append() {
        av_frame_unref(converted_.get());
        av_channel_layout_default(&converted_->ch_layout, 2);
        converted_->format = AV_SAMPLE_FMT_S16;
        converted_->sample_rate = sampleRate;
        if (const int status = swr_convert_frame(converter_.get(), converted_.get(), decoded_.get()))
            return status;
        const auto* first = reinterpret_cast<const std::int16_t*>(converted_->data[0]);
        samples.insert(samples.end(), first, first + std::ptrdiff_t{2} * converted_->nb_samples);
        return 0;
    }

    static constexpr int stream_ = 0;
    Handle<AVFormatContext, avformat_close_input> input_;
    Handle<AVCodecContext, avcodec_free_context> codec_;
    Handle<SwrContext, swr_free> converter_{swr_alloc()};
    Handle<AVPacket, av_packet_free> packet_{av_packet_alloc()};
    Handle<AVFrame, av_frame_free> decoded_{av_frame_alloc()}, converted_{av_frame_alloc()};
};

} // namespace

Samples decodeSound(const Path& file) {
    static std::once_flag quietened;
    std::call_once(quietened, av_log_set_level, AV_LOG_QUIET);

    Decoder decoder;
    if (const int status = decoder.decode(file); status < 0) {
        std::array<char, AV_ERROR_MAX_STRING_SIZE> reason{};
        logUnreadable(file, av_make_error_string(reason.data(), reason.size(), status));
        return {};
    }
    decoder.samples.shrink_to_fit();
    return std::move(decoder.samples);
}

} // namespace engine
