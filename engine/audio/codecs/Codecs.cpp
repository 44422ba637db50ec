// The module behind SoundDecoder.

#include "engine/audio/SoundDecoder.h"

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
    // Takes the handle by value because the libraries want its address: only this local copy is
    // set to null.
    destroy(&handle);
}
template <class T, void (*destroy)(T**)>
using Handle = Owned<T, destroyHandle<T, destroy>>;

// Members return the libraries' status: negative for an error.
class Reader {
public:
    explicit Reader(Samples* samples) : samples_(samples) {}

    // Opens the file, feeds its packets to the codec one by one, adds up their durations, and
    // drains the codec at the end. With null samples the packets are only counted, not decoded.
    int read(const char* file, const char* format) {
        std::int64_t length = 0;
        int status = open(file, format);
        while (status >= 0 && (status = av_read_frame(input_.get(), packet_.get())) >= 0) {
            length += packet_->duration;
            status = samples_ ? feed(packet_.get()) : 0;
            // Runs even when feeding failed, since each packet read holds a reference until it is
            // released.
            av_packet_unref(packet_.get());
        }
        if (status != AVERROR_EOF)
            return status;
        // A file that is cut off still starts with its whole length.
        const std::int64_t promised = input_->streams[0]->duration;
        // Both are in the stream's time base, and 2% may be missing: of 441000 promised, 432180
        // will do and 432179 fails. An unknown duration is a huge negative number, so any packets
        // with a length pass.
        return length == 0 || length < promised - promised / 50 ? AVERROR_EOF : feed(nullptr);
    }

private:
    int open(const char* file, const char* format) {
        AVFormatContext* input = nullptr;
        // The prefix keeps a name with a colon in it from being taken for another protocol.
        const std::string url = std::string("file:") + file;
        if (const int status = avformat_open_input(&input, url.c_str(), av_find_input_format(format), nullptr))
            return status;
        input_.reset(input);
        // The length check reads stream 0 too, so it must be the only one.
        if (input->nb_streams != 1)
            return AVERROR_STREAM_NOT_FOUND;
        const AVCodecParameters* parameters = input->streams[0]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
            return AVERROR_DECODER_NOT_FOUND;
        codec_.reset(avcodec_alloc_context3(codec));
        // Before the codec is opened, which needs the setup data that this copies from the file's
        // header.
        avcodec_parameters_to_context(codec_.get(), parameters);
        return avcodec_open2(codec_.get(), codec, nullptr);
    }

    // Null asks for what the codec still holds.
    int feed(const AVPacket* packet) {
        int status = avcodec_send_packet(codec_.get(), packet);
        // A packet may give no frame or several. Taking them until the codec asks for more leaves
        // it ready for the next packet; that request and its end both count as success.
        while (status >= 0 && (status = avcodec_receive_frame(codec_.get(), decoded_.get())) >= 0)
            status = append();
        return status == AVERROR(EAGAIN) || status == AVERROR_EOF ? 0 : status;
    }

    int append() {
        av_frame_unref(converted_.get());
        // The unref above wiped these fields, and the converter sets itself up from them and the
        // decoded frame at its first call.
        av_channel_layout_default(&converted_->ch_layout, 2);
        converted_->format = AV_SAMPLE_FMT_S16;
        converted_->sample_rate = sampleRate;
        if (const int status = swr_convert_frame(converter_.get(), converted_.get(), decoded_.get()))
            return status;
        const auto* first = reinterpret_cast<const std::int16_t*>(converted_->data[0]);
        // The count is per channel: 1024 samples add 2048 values.
        samples_->insert(samples_->end(), first, first + std::ptrdiff_t{2} * converted_->nb_samples);
        return 0;
    }

    Samples* samples_;
    Handle<AVFormatContext, avformat_close_input> input_;
    Handle<AVCodecContext, avcodec_free_context> codec_;
    Handle<SwrContext, swr_free> converter_{swr_alloc()};
    Handle<AVPacket, av_packet_free> packet_{av_packet_alloc()};
    Handle<AVFrame, av_frame_free> decoded_{av_frame_alloc()}, converted_{av_frame_alloc()};
};

} // namespace

// The definition below takes its C linkage from this declaration.
extern "C" [[gnu::visibility("default")]] SoundDecoder::Entry readSound;

bool readSound(const char* file, const char* format, Samples* samples, std::string* failure) {
    static std::once_flag quietened;
    std::call_once(quietened, av_log_set_level, AV_LOG_QUIET);

    const int status = Reader(samples).read(file, format);
    // Written only on failure, when samples may already hold the frames decoded before it.
    if (std::array<char, AV_ERROR_MAX_STRING_SIZE> reason{}; status < 0)
        *failure = av_make_error_string(reason.data(), reason.size(), status);
    return status >= 0;
}

} // namespace engine
