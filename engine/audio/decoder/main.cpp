// The program behind SoundDecoder, which keeps the codec libraries out of the game. It answers one request after
// another on its standard input, as Protocol.h says, until the game closes its end.

#include "engine/audio/decoder/Protocol.h"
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

    int read(const char* file) {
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
    int open(const char* file) {
        AVFormatContext* input = nullptr;
        const std::string url = std::string("file:") + file;
        if (const int status = avformat_open_input(&input, url.c_str(), av_find_input_format("m4a"), nullptr))
            return status;
        input_.reset(input);
        if (input->nb_streams != 1)
            return AVERROR_STREAM_NOT_FOUND;
        const AVCodecParameters* parameters = input->streams[0]->codecpar;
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
        converted_->sample_rate = protocol::sampleRate;
        if (const int status = swr_convert_frame(converter_.get(), converted_.get(), decoded_.get()))
            return status;
        const auto* first = reinterpret_cast<const std::int16_t*>(converted_->data[0]);
        const auto count = std::size_t{2} * static_cast<std::size_t>(converted_->nb_samples);
        if ((samples_->size() + count) * sizeof(Samples::value_type) > protocol::mostBytes)
            return tooLong;
        samples_->insert(samples_->end(), first, first + count);
        return 0;
    }

    Samples* samples_;
    Handle<AVFormatContext, avformat_close_input> input_;
    Handle<AVCodecContext, avcodec_free_context> codec_;
    Handle<SwrContext, swr_free> converter_{swr_alloc()};
    Handle<AVPacket, av_packet_free> packet_{av_packet_alloc()};
    Handle<AVFrame, av_frame_free> decoded_{av_frame_alloc()}, converted_{av_frame_alloc()};
};

// Why the file can't be read; empty if it can.
std::string failureOf(int status) {
    if (status == tooLong)
        return "it decodes to more than the " + std::to_string(protocol::mostBytes >> 20) + " MiB allowed";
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

bool answer(const Request& request) {
    std::string failure = "it is not a request";
    Samples samples;
    if (request.file >= 0 && request.line == protocol::decodeRequest) {
        // The libraries open it by name, and seek in it.
        const std::string name = "/proc/self/fd/" + std::to_string(request.file);
        failure = failureOf(Reader(&samples).read(name.c_str()));
    }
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
    while (const std::optional<engine::Request> request = engine::receive()) {
        const bool answered = engine::answer(*request);
        if (request->file >= 0)
            close(request->file);
        if (!answered)
            return 1;
    }
    return 0;
}
