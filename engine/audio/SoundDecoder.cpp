#include "engine/audio/SoundDecoder.h"

#include "engine/audio/ConfinedProgram.h"
#include "engine/audio/decoder/Protocol.h"
#include "engine/core/Log.h"
#include "engine/host/Desktop.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {
namespace {

namespace protocol = decoderProtocol;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A wait for the program is cut into pieces, so that one that ends later than it should tells how long the game stood
// still.
constexpr auto waitPiece = 50ms;
constexpr auto lookingLate = 10ms;

// The most that is read into memory at a time of what the program says it sends, so that a program that offers much
// and sends little costs little.
constexpr std::size_t receiveStep = std::size_t{1} << 20;

// What a program whose socket has ended gets to end by itself, before it is killed: so that the line can say how.
constexpr int graceMilliseconds = 100;

std::string secondsText(Clock::duration duration) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f s", std::chrono::duration<double>(duration).count());
    return text.data();
}

// The most bytes of samples that a read may bring, and why no more.
struct Bound {
    std::uintmax_t bytes;
    const char* why;
};

Bound boundOf(std::uintmax_t fileSize, std::uintmax_t room) {
    const std::uintmax_t held = protocol::mostBytesFor(fileSize);
    if (room < held)
        return {room, " that the sounds held have room for"};
    return {held, held < protocol::mostBytes ? " that a file of its size can hold" : " allowed"};
}

// Programs that are missing or may not be run, each said once, for all the decoders.
bool isMissing(const Path& program, bool found) {
    static std::mutex mutex;
    static std::set<Path> missing;
    const std::scoped_lock lock(mutex);
    return found ? !missing.insert(program).second : missing.contains(program);
}

} // namespace

// The decoder's program, and the exchange with it.
class DecoderProcess {
public:
    // Nothing, and the error, if it can't be started.
    static std::unique_ptr<DecoderProcess> start(const Path& program, int* error) {
        std::unique_ptr<ConfinedProgram> running = ConfinedProgram::start(program, error);
        return running ? std::unique_ptr<DecoderProcess>(new DecoderProcess(std::move(running))) : nullptr;
    }

    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    bool isRunning() const { return program_->isRunning(); }

    // Whether it can serve another read: it has not ended since its last answer, nor said anything after it. If not,
    // it is ended and reaped; with a line if it spoke unasked.
    bool canServe() {
        std::array<pollfd, 2> waits{{{program_->socket(), POLLIN, 0}, {program_->endedEvent(), POLLIN, 0}}};
        if (isRunning() && poll(waits.data(), waits.size(), 0) == 0)
            return true;
        std::array<char, 1> next{};
        if (isRunning() && recv(program_->socket(), next.data(), next.size(), MSG_DONTWAIT | MSG_PEEK) > 0)
            logError("The sound decoder sent more than it announced for %s, and was ended", lastFile_.c_str());
        end(0);
        return false;
    }

    // The samples, at most `most.bytes` of them, or nothing and why not. The program has `allowed` from the moment
    // that it is asked, however long the game took to ask it. A failure other than the file's own ends the process.
    // `stopped` ends the wait at once.
    std::optional<Samples> ask(int file, const Path& name, Bound most, Clock::duration allowed, int stopped,
                               std::string* failure) {
        lastFile_ = name;
        std::string line;
        const bool sent = send(file);
        const Clock::time_point deadline = asked_ + allowed;
        Received received = sent ? receiveLine(&line, deadline, stopped) : Received::ended;
        if (received == Received::all && line.starts_with(protocol::errorWord)) {
            *failure = line.substr(protocol::errorWord.size());
            if (saidMore())
                *failure += "; the sound decoder sent more after it, and was ended";
            return std::nullopt;
        }
        if (received == Received::all) {
            std::optional<Samples> samples = receiveSamples(line, most, deadline, stopped, failure, &received);
            if (samples || received == Received::all)
                return samples;
        }
        switch (received) {
        case Received::late:
            *failure = "the sound decoder took more than " + secondsText(allowed) + ", and was ended";
            break;
        case Received::broken:
            *failure = "the sound decoder broke off";
            break;
        default:
            break;
        }
        const std::string cause = end(received == Received::ended ? graceMilliseconds : 0);
        if (received == Received::ended)
            *failure = "the sound decoder stopped short: " + cause;
        return std::nullopt;
    }

private:
    enum class Received { all, ended, broken, late, stopped };

    explicit DecoderProcess(std::unique_ptr<ConfinedProgram> program) : program_(std::move(program)) {}

    std::string end(int grace) { return program_->end(grace); }

    bool send(int file) {
        asked_ = Clock::now();
        pieceEnds_ = Clock::time_point::max();
        stoodStill_ = {};
        const std::string request = std::string(protocol::decodeRequest) + "\n";
        std::array<char, CMSG_SPACE(sizeof(int))> control{};
        iovec part{const_cast<char*>(request.data()), request.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &file, sizeof(int));
        ssize_t sent = 0;
        do
            sent = sendmsg(program_->socket(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(request.size());
    }

    // After an answer that announces samples: them, or nothing, with why if that is all.
    std::optional<Samples> receiveSamples(const std::string& line, Bound most, Clock::time_point deadline, int stopped,
                                          std::string* failure, Received* received) {
        std::uintmax_t size = 0;
        const char* first = line.data() + protocol::okWord.size();
        const char* last = line.data() + line.size();
        const bool isSize = line.starts_with(protocol::okWord) && std::from_chars(first, last, size).ptr == last;
        if (!isSize || size % protocol::bytesPerFrame != 0) {
            end(0);
            *failure = "the sound decoder answered with nonsense";
            return std::nullopt;
        }
        if (size > most.bytes) {
            end(0);
            const auto [offered, allowed] = sizesText(size, most.bytes);
            *failure = "the sound decoder offered " + offered + ", more than the " + allowed + most.why;
            return std::nullopt;
        }
        if (size == 0) {
            *failure = "the sound decoder found no sound in it";
            return std::nullopt;
        }
        Samples samples;
        for (std::size_t done = 0; *received == Received::all && done < size;) {
            const std::size_t step = std::min<std::size_t>(receiveStep, size - done);
            samples.resize((done + step) / sizeof(Samples::value_type));
            *received = receive(reinterpret_cast<char*>(samples.data()) + done, step, deadline, stopped);
            done += step;
        }
        if (*received != Received::all)
            return std::nullopt;
        if (saidMore()) {
            *failure = "the sound decoder sent more than the " + std::to_string(size) +
                       " bytes that it announced, and was ended";
            return std::nullopt;
        }
        return samples;
    }

    // Whether it has sent more than its answer; if so, it is ended.
    bool saidMore() {
        std::array<char, 1> next{};
        if (recv(program_->socket(), next.data(), next.size(), MSG_DONTWAIT | MSG_PEEK) <= 0)
            return false;
        end(0);
        return true;
    }

    // Up to its end, which is dropped; an overlong one is no line at all.
    Received receiveLine(std::string* line, Clock::time_point deadline, int stopped) {
        for (char byte = 0; line->size() < protocol::longestAnswer; *line += byte)
            if (const Received received = receive(&byte, 1, deadline, stopped);
                received != Received::all || byte == '\n')
                return received;
        line->clear();
        return Received::all;
    }

    Received receive(char* next, std::size_t size, Clock::time_point deadline, int stopped) {
        while (size > 0) {
            std::array<pollfd, 3> waits{
                {{program_->socket(), POLLIN, 0}, {program_->endedEvent(), POLLIN, 0}, {stopped, POLLIN, 0}}};
            // A piece of the wait that ended late saw the game stopped, or held up by the machine: that time is not
            // the program's.
            const Clock::time_point now = Clock::now();
            if (now - pieceEnds_ > lookingLate)
                stoodStill_ += now - pieceEnds_;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline + stoodStill_ - now);
            if (left.count() <= 0)
                return Received::late;
            const auto piece = std::min(left, waitPiece);
            pieceEnds_ = now + piece;
            if (poll(waits.data(), waits.size(), static_cast<int>(piece.count())) < 0 && errno != EINTR)
                return Received::broken;
            if (waits[2].revents != 0)
                return Received::stopped;
            if (waits[0].revents == 0) {
                // What it sent before it ended is read first.
                if (waits[1].revents != 0)
                    return Received::ended;
                continue;
            }
            const ssize_t got = recv(program_->socket(), next, size, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                return Received::ended;
            next += std::max<ssize_t>(got, 0);
            size -= static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        }
        return Received::all;
    }

    std::unique_ptr<ConfinedProgram> program_;
    Clock::time_point asked_;
    Clock::time_point pieceEnds_;  // when the piece of the wait under way is to end at the latest
    Clock::duration stoodStill_{}; // since the request, which its deadline does not count
    Path lastFile_;
};

SoundDecoder::SoundDecoder(DecoderDeadline deadline)
    : lookedFor_(false), deadline_(deadline), stopped_(eventfd(0, EFD_CLOEXEC)) {
    ConfinedProgram::keepChildrenToReap();
}

SoundDecoder::SoundDecoder(Path program, DecoderDeadline deadline)
    : program_(std::move(program)), lookedFor_(true), deadline_(deadline), stopped_(eventfd(0, EFD_CLOEXEC)) {
    ConfinedProgram::keepChildrenToReap();
}

SoundDecoder::~SoundDecoder() {
    idle_.clear();
    close(stopped_);
}

void SoundDecoder::stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopped_, &one, sizeof one);
}

bool SoundDecoder::stopped() const {
    pollfd stopping{stopped_, POLLIN, 0};
    return poll(&stopping, 1, 0) != 0;
}

Samples SoundDecoder::decode(const Path& file, std::uintmax_t room) {
    // The program reads what the descriptor is open on, whatever becomes of the name.
    const InputFile input(file, sizeLimit::sound);
    std::string failure = input.refusal();
    std::unique_ptr<DecoderProcess> process = input.isOpen() ? take(&failure) : nullptr;
    const auto allowed =
        deadline_.base + deadline_.perMebibyte * static_cast<double>(input.size()) / double(std::uintmax_t{1} << 20);
    std::optional<Samples> samples =
        process ? process->ask(input.descriptor(), file, boundOf(input.size(), room),
                               std::chrono::duration_cast<Clock::duration>(allowed), stopped_, &failure)
                : std::nullopt;
    if (!samples && !failure.empty() && !stopped())
        logUnreadable(file, failure.c_str());
    if (process && process->isRunning()) {
        const std::scoped_lock lock(mutex_);
        idle_.push_back(std::move(process));
    }
    return samples.value_or(Samples());
}

// Nothing is started, waited for or reaped under the lock.
std::unique_ptr<DecoderProcess> SoundDecoder::take(std::string* failure) {
    Path program;
    for (;;) {
        std::unique_ptr<DecoderProcess> process;
        {
            const std::scoped_lock lock(mutex_);
            if (stopped())
                return nullptr;
            if (!std::exchange(lookedFor_, true))
                program_ = desktop::findOwn(DECODER_PROGRAM, DECODER_INSTALL_FOLDER);
            if (idle_.empty()) {
                program = program_.value_or(DECODER_PROGRAM);
                if (!program_) {
                    if (!isMissing(program, true))
                        logUnreadable(program, "there is no such file");
                    return nullptr;
                }
                break;
            }
            process = std::move(idle_.back());
            idle_.pop_back();
        }
        if (process->canServe())
            return process;
    }
    if (isMissing(program, false))
        return nullptr;
    int error = 0;
    std::unique_ptr<DecoderProcess> process = DecoderProcess::start(program, &error);
    // Not once for each sound, nor for each decoder: they all go without it. Any other failure may pass.
    if (!process && (error == ENOENT || error == EACCES)) {
        if (!isMissing(program, true))
            logUnreadable(program, std::strerror(error));
    } else if (!process) {
        *failure = std::string("the sound decoder can't be started: ") + std::strerror(error);
    }
    return process;
}

} // namespace engine
