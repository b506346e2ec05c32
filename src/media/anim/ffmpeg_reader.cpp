// Animations through the ffprobe and ffmpeg programs.
//
// ffprobe lists the video's packets, which gives the frame count and the delays without decoding,
// and a copy of the packets finds where ffmpeg gives up on one that the file spoils. One ffmpeg
// then pipes raw frames for as long as they are asked for in rising order; going back starts it
// again.

#include <charconv>
#include <map>
#include <sstream>
#include <thread>

#include "host/process.h"
#include "media/anim/readers.h"
#include "media/iff/ilbm.h"
#include "media/picture/headers.h"
#include "media/size_limit.h"

using namespace std::chrono_literals;

namespace {

using Arguments = std::vector<std::string>;

// Containers that hold their own frames. Playlists, scripts and picture sequences would open
// further files, and are left out.
constexpr const char* CONTAINERS =
    "4xm,anm,apng,asf,avi,bink,cdxl,dv,film_cpk,flic,flv,gif,h264,hevc,idcin,iff,ipmovie,ivf,m4v,"
    "matroska,mov,mpeg,mpegts,mpegvideo,mv,mxf,nut,ogg,rm,roq,smk,swf,wtv,yuv4mpegpipe";

constexpr auto PROBE_TIMEOUT = 60s;
constexpr int64_t HEAD_BYTES = 2064; // what the look for a DPAN reads; holds a PNG's header chunks

// LoadAnim offers every still picture here first, and starting a program takes 50 ms.
bool may_be_animation(vqByteView head) {
    if (text_of(head).starts_with("FORM"))
        return iff_has_form(head, fourcc("ANIM"));
    const std::optional<vqHostPictureFormat> picture = codec_host_format(head);
    if (picture == vqHostPictureFormat::PNG)
        return text_of(head).find("acTL") < text_of(head).find("IDAT");
    return !picture && !head.empty();
}

// An IFF ANIM that loops ends with copies of its first frames, which its own count leaves out.
// Wherever a DPAN tag stands among the first 2000 bytes after the first frame's FORM tag, its
// count is taken, and the last one found stands; its chunk need not belong to the first frame.
int32_t declared_frames(vqByteView head) {
    constexpr size_t SCAN_START = 16, SCAN_POSITIONS = 2000;
    constexpr size_t TAG_TO_BODY = 8, TAG_TO_RESUME = 11; // resumes at the count's low byte
    if (!has_text_at(head, 8, "ANIMFORM"))
        return 0;
    const std::string_view text = text_of(head);
    int32_t count = 0;
    for (size_t at = text.find("DPAN", SCAN_START); at < SCAN_START + SCAN_POSITIONS;
         at = text.find("DPAN", at + TAG_TO_RESUME))
        count = iff_anim_declared_frames(head.subspan(std::min(at + TAG_TO_BODY, head.size())));
    return count;
}

Arguments command_line(const char* program, const vqHostRange& source, const Arguments& rest) {
    std::string url = "file:" + source.path;
    if (source.length)
        url = "subfile,,start," + std::to_string(source.start) + ",end," +
              std::to_string(source.start + *source.length) + ",,:" + url;
    Arguments line = {
        program,    "-v", "quiet", "-protocol_whitelist", "file,subfile", "-format_whitelist",
        CONTAINERS, "-i", url};
    line.insert(line.end(), rest.begin(), rest.end());
    return line;
}

// Every ffmpeg stops at the first damaged packet or frame, rather than making up a frame for it.
Arguments ffmpeg_line(const vqHostRange& source, const Arguments& rest) {
    Arguments line = command_line("ffmpeg", source, rest);
    line.insert(line.begin() + 1, {"-nostdin", "-xerror", "-noautorotate"});
    return line;
}

// One line of ffprobe's compact output: "section|key=value|key=value".
class vqProbeLine {
public:
    explicit vqProbeLine(const std::string& line) {
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');)
            if (const size_t equals = field.find('='); equals != std::string::npos)
                values_[field.substr(0, equals)] = field.substr(equals + 1);
    }

    std::string text(const std::string& key) const {
        const auto found = values_.find(key);
        return found == values_.end() ? "" : found->second;
    }

    std::optional<double> number(const std::string& key) const {
        const std::string digits = text(key);
        double value = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
            return std::nullopt;
        return value;
    }

private:
    std::map<std::string, std::string> values_;
};

struct vqPacketTime {
    std::optional<double> start; // in seconds
    double duration = 0;
};

// Packets come in the order of decoding, which need not be that of showing.
std::vector<int32_t> frame_delays(std::vector<vqPacketTime> packets) {
    constexpr double PRINTED_PRECISION = 2e-6;
    if (std::ranges::all_of(packets, [](const auto& packet) { return packet.start.has_value(); })) {
        std::ranges::stable_sort(packets, {}, &vqPacketTime::start);
        for (size_t i = 1; i < packets.size(); ++i)
            packets[i - 1].duration = *packets[i].start - *packets[i - 1].start;
    }
    std::vector<int32_t> delays;
    for (const vqPacketTime& packet : packets) {
        const int32_t delay = to_int32((packet.duration + PRINTED_PRECISION) * 1000);
        // Some containers do not say how long the last frame stays.
        delays.push_back(delay > 0 || delays.empty() ? std::max(delay, 0) : delays.back());
    }
    return delays;
}

struct vqVideoFacts {
    vqSize size;
    std::vector<int32_t> delays; // one for each frame, in milliseconds
};

vqVideoFacts probe(const vqHostRange& source) {
    const Arguments query = {"-select_streams",
                             "V:0",
                             "-of",
                             "compact",
                             "-show_entries",
                             "stream=width,height:packet=pts_time,duration_time,flags"};
    const std::optional<vqProcessResult> result = host_process_run(
        {command_line("ffprobe", source, query), vqProcessOutput::Pipe}, PROBE_TIMEOUT);
    if (!result || result->status != 0)
        return {};

    vqSize size;
    std::vector<vqPacketTime> packets;
    std::istringstream lines{std::string(text_of(result->output))};
    for (std::string text; std::getline(lines, text);) {
        const vqProbeLine line(text);
        const bool is_discarded = line.text("flags").find('D') != std::string::npos;
        if (text.starts_with("packet|") && !is_discarded)
            packets.push_back({line.number("pts_time"), line.number("duration_time").value_or(0)});
        else if (const std::optional<double> width = line.number("width"))
            size = {to_int32(*width), to_int32(line.number("height").value_or(0))};
    }
    return {size, frame_delays(std::move(packets))};
}

// Lists the packets that ffmpeg passes on before it gives up at a damaged one, such as a chunk
// after the last frame that the demuxer takes for another frame. It runs beside ffprobe.
std::optional<vqProcess> start_packet_copy(const vqHostRange& source) {
    const Arguments copy = {"-map", "0:V:0", "-c", "copy", "-f", "framecrc", "pipe:1"};
    return host_process_start({ffmpeg_line(source, copy), vqProcessOutput::Pipe});
}

// None when the copy went through to the end.
std::optional<int32_t> packets_before_damage(vqProcess& copy) {
    constexpr int DISCARDED = 4; // a flag of a packet
    const std::optional<vqProcessResult> result = host_process_finish(copy, PROBE_TIMEOUT);
    if (!result || result->status == 0)
        return std::nullopt;

    // Lines "stream, dts, pts, duration, size, hash[, F=0xFLAGS]", below a header of "#" lines.
    int32_t count = 0;
    std::istringstream lines{std::string(text_of(result->output))};
    for (std::string line; std::getline(lines, line);) {
        int flags = 0;
        if (const size_t at = line.find("F=0x"); at != std::string::npos)
            std::from_chars(line.data() + at + 4, line.data() + line.size(), flags, 16);
        count += !line.starts_with('#') && !(flags & DISCARDED);
    }
    return count;
}

class vqAnimDT final : public vqAnimFile {
public:
    vqAnimDT(vqFileHandle file, vqHostRange source, vqVideoFacts facts)
        : file_(std::move(file)), source_(std::move(source)), delays_(std::move(facts.delays)),
          decoded_(delays_.size()) {
        size = facts.size;
        frame_count = static_cast<int32_t>(delays_.size());
    }

    int32_t delay_ms(int32_t frame) const override { return decoded_[frame] ? delays_[frame] : 0; }

    std::optional<std::vector<uint32_t>> decode(int32_t frame) override {
        if (!decoder_ || frame + 1 < frames_read_)
            start_decoder();
        for (; decoder_ && frames_read_ <= frame; ++frames_read_)
            if (!read_frame())
                decoder_.reset();
        if (!decoder_)
            return std::nullopt;

        decoded_[frame] = true;
        std::vector<uint32_t> pixels(size.area());
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = raw_[3 * i] << 16 | raw_[3 * i + 1] << 8 | raw_[3 * i + 2];
        return pixels;
    }

private:
    void start_decoder() {
        const std::string sides = std::to_string(size.width) + "x" + std::to_string(size.height);
        // With more threads on the output side, good frames still in them are lost at an error.
        decoder_ =
            host_process_start({ffmpeg_line(source_, {"-map", "0:V:0", "-vsync", "passthrough",
                                                      "-s", sides, "-threads", "1", "-pix_fmt",
                                                      "rgb24", "-f", "rawvideo", "pipe:1"}),
                                vqProcessOutput::Pipe});
        frames_read_ = 0;
        raw_.resize(size.area() * 3);
    }

    // An undamaged video can have a few packets more than frames. Its last frame then stays.
    bool read_frame() {
        const size_t count = decoder_->read(raw_);
        if (count > 0 || frames_read_ == 0)
            return count == raw_.size();
        while (!decoder_->exit_status()) // its output has closed, so it is about to end
            std::this_thread::sleep_for(1ms);
        return decoder_->exit_status() == 0;
    }

    vqFileHandle file_; // held open, so that the player cannot overwrite it meanwhile
    vqHostRange source_;
    std::vector<int32_t> delays_;
    std::vector<bool> decoded_;
    std::optional<vqProcess> decoder_;
    int32_t frames_read_ = 0;
    vqBytes raw_; // the last of them, as bytes red, green, blue
};

} // namespace

std::unique_ptr<vqAnimFile> anim_dt_open(std::string_view name) {
    vqResult<vqFileHandle> file = file_open(name);
    const std::optional<vqHostRange> source = file_host_range(name);
    if (!file || !source)
        return nullptr;
    const vqBytes head = file_read_bytes(*file, HEAD_BYTES);
    if (!may_be_animation(head))
        return nullptr;

    std::optional<vqProcess> copy = start_packet_copy(*source);
    vqVideoFacts facts = probe(*source);
    if (facts.delays.empty() || facts.size.empty() ||
        !codec_size_is_plausible(facts.size, file_length(*file)))
        return nullptr;
    if (const int32_t count = declared_frames(head); count > 0)
        facts.delays.resize(count, facts.delays.back());
    // Frames past a damaged packet never come out of the decoder.
    if (const std::optional<int32_t> count = copy ? packets_before_damage(*copy) : std::nullopt;
        count && *count < std::ssize(facts.delays))
        facts.delays.resize(*count);
    if (facts.delays.empty())
        return nullptr;
    return std::make_unique<vqAnimDT>(*std::move(file), *source, std::move(facts));
}
