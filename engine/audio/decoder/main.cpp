// The program behind SoundDecoder, which keeps the codec libraries out of the game. It answers one request after
// another on its standard input, as Protocol.h says, until the game closes its end.

#include "engine/audio/decoder/Protocol.h"
#include "engine/audio/decoder/Sandbox.h"
#include "engine/core/Owned.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace engine {
namespace {

namespace protocol = decoderProtocol;

using Samples = std::vector<std::int16_t>;

// These libraries free a handle through a pointer to it.
template <class T, void (*destroy)(T**)>
void destroyHandle(T* handle) {
    destroy(&handle);
}
template <class T, void (*destroy)(T**)>
using Handle = Owned<T, destroyHandle<T, destroy>>;

// Of a file that decodes to more samples than the game takes.
constexpr int tooLong = FFERRTAG('L', 'O', 'N', 'G');

// Members return the libraries' status: negative for an error.
class Reader {
public:
    explicit Reader(Samples* samples) : samples_(samples) {}

    // The most bytes of samples that the file may give, and its own size; once it is opened.
    std::uintmax_t most() const { return most_; }
    std::int64_t size() const { return source_.size; }

    // From the descriptor's start, whatever its offset, which the game's copy shares.
    int read(int file) {
        std::int64_t length = 0;
        int status = open(file);
        while (status >= 0 && (status = av_read_frame(input_.get(), packet_.get())) >= 0) {
            length += packet_->duration;
            status = feed(packet_.get());
            av_packet_unref(packet_.get());
        }
        if (status != AVERROR_EOF)
            return status;
        // A file that is cut off still starts with its whole length.
        const std::int64_t promised = input_->streams[0]->duration;
        return length == 0 || length < promised - promised / 50 ? AVERROR_EOF : feed(nullptr);
    }

private:
    // The libraries read through this, which needs no name for the file, and so nothing that the sandbox forbids.
    struct Source {
        int file = -1;
        std::int64_t size = 0;
        std::int64_t at = 0;

        static int read(void* opaque, std::uint8_t* bytes, int count) {
            auto& source = *static_cast<Source*>(opaque);
            ssize_t got = 0;
            do
                got = pread(source.file, bytes, static_cast<std::size_t>(count), source.at);
            while (got < 0 && errno == EINTR);
            if (got < 0)
                return AVERROR(errno);
            source.at += got;
            return got == 0 ? AVERROR_EOF : static_cast<int>(got);
        }

        static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
            auto& source = *static_cast<Source*>(opaque);
            switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return source.size;
            case SEEK_SET:
                break;
            case SEEK_CUR:
                offset += source.at;
                break;
            case SEEK_END:
                offset += source.size;
                break;
            default:
                return AVERROR(EINVAL);
            }
            return offset < 0 ? AVERROR(EINVAL) : source.at = offset;
        }
    };

    static void freeIo(AVIOContext* io) {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    int open(int file) {
        source_.file = file;
        source_.size = lseek(file, 0, SEEK_END);
        if (source_.size < 0)
            return AVERROR(errno);
        most_ = protocol::mostBytesFor(static_cast<std::uintmax_t>(source_.size));
        // At once, as the process is bounded to about as much: growing would need twice as much again.
        samples_->reserve(static_cast<std::size_t>(most_ / sizeof(Samples::value_type)));
        constexpr int bufferSize = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        io_.reset(buffer ? avio_alloc_context(buffer, bufferSize, 0, &source_, &Source::read, nullptr, &Source::seek)
                         : nullptr);
        if (!io_) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        AVFormatContext* input = avformat_alloc_context();
        if (!input)
            return AVERROR(ENOMEM);
        input->pb = io_.get();
        input->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (const int status = avformat_open_input(&input, nullptr, av_find_input_format("m4a"), nullptr))
            return status; // which has freed it
        input_.reset(input);
        if (input->nb_streams != 1)
            return AVERROR_STREAM_NOT_FOUND;
        const AVCodecParameters* parameters = input->streams[0]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
            return AVERROR_DECODER_NOT_FOUND;
        codec_.reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(codec_.get(), parameters);
        codec_->thread_count = 1; // the sandbox lets it start no thread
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
        converted_->sample_rate = protocol::sampleRate;
        if (const int status = swr_convert_frame(converter_.get(), converted_.get(), decoded_.get()))
            return status;
        const auto* first = reinterpret_cast<const std::int16_t*>(converted_->data[0]);
        const auto count = std::size_t{2} * static_cast<std::size_t>(converted_->nb_samples);
        if ((samples_->size() + count) * sizeof(Samples::value_type) > most_)
            return tooLong;
        samples_->insert(samples_->end(), first, first + count);
        return 0;
    }

    Samples* samples_;
    std::uintmax_t most_ = 0;
    Source source_;
    // Freed after the input, which reads through it.
    Owned<AVIOContext, freeIo> io_;
    Handle<AVFormatContext, avformat_close_input> input_;
    Handle<AVCodecContext, avcodec_free_context> codec_;
    Handle<SwrContext, swr_free> converter_{swr_alloc()};
    Handle<AVPacket, av_packet_free> packet_{av_packet_alloc()};
    Handle<AVFrame, av_frame_free> decoded_{av_frame_alloc()}, converted_{av_frame_alloc()};
};

// Why the file can't be read; empty if it can.
std::string failureOf(int status, const Reader& reader) {
    if (status == tooLong && reader.most() == protocol::mostBytes)
        return "it decodes to more than the " + std::to_string(protocol::mostBytes >> 20) + " MiB allowed";
    if (status == tooLong)
        return "it decodes to more than the " + std::to_string(reader.most()) + " bytes that a file of " +
               std::to_string(reader.size()) + " bytes can hold";
    std::array<char, AV_ERROR_MAX_STRING_SIZE> reason{};
    return status < 0 ? av_make_error_string(reason.data(), reason.size(), status) : "";
}

struct Request {
    std::string line;
    int file = -1;
};

// The next request, a byte at a time, as the file comes with the first; nothing once the game has closed its end.
std::optional<Request> receive() {
    Request request;
    for (char byte = 0; request.line.size() < protocol::longestRequest;) {
        std::array<char, CMSG_SPACE(sizeof(int))> control{};
        iovec part{&byte, 1};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        const ssize_t got = recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (const cmsghdr* header = CMSG_FIRSTHDR(&message); header && header->cmsg_type == SCM_RIGHTS) {
            if (request.file >= 0)
                close(request.file);
            std::memcpy(&request.file, CMSG_DATA(header), sizeof(int));
        }
        if (byte == '\n')
            return request;
        request.line += byte;
    }
    if (request.file >= 0)
        close(request.file);
    return std::nullopt;
}

bool sendAll(const void* bytes, std::size_t size) {
    for (const auto* next = static_cast<const char*>(bytes); size > 0;) {
        const ssize_t sent = ::send(STDIN_FILENO, next, size, MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR)
            return false;
        next += std::max<ssize_t>(sent, 0);
        size -= static_cast<std::size_t>(std::max<ssize_t>(sent, 0));
    }
    return true;
}

// Every request is refused if the process could not confine itself, with why. The request's file is closed.
bool answer(const Request& request, const std::string& confined) {
    std::string failure = "it is not a request";
    Samples samples;
    if (request.file >= 0 && request.line == protocol::decodeRequest) {
        Reader reader(&samples);
        failure = failureOf(reader.read(request.file), reader);
        if (failure.empty() && samples.empty())
            failure = "it holds no sound";
    }
    // The file is closed before the answer goes, so that a game that has its answer knows the program holds none of it.
    if (request.file >= 0)
        close(request.file);
    if (!confined.empty())
        failure = confined;
    if (!failure.empty()) { // a failure carries no samples, however many there were before it
        const std::string line = std::string(protocol::errorWord) + failure;
        const std::string head = line.substr(0, protocol::longestAnswer - 1) + "\n";
        return sendAll(head.data(), head.size());
    }
    const std::size_t size = samples.size() * sizeof(Samples::value_type);
    const std::string head = std::string(protocol::okWord) + std::to_string(size) + "\n";
    return sendAll(head.data(), head.size()) && sendAll(samples.data(), size);
}

} // namespace
} // namespace engine

int main() {
    av_log_set_level(AV_LOG_QUIET);
    // The libraries are loaded, and the process needs nothing more of the system than what it is given.
    const std::string confined = engine::decoderSandbox::confine()
                                     ? ""
                                     : std::string("the sound decoder can't confine itself: ") + std::strerror(errno);
    while (const std::optional<engine::Request> request = engine::receive()) {
        if (!engine::answer(*request, confined))
            return 1;
    }
    return 0;
}
