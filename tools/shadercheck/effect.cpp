/*
 * Builds an Effect, its passes in drawing order (Buffer A to D, then Image) plus an optional
 * shared Common text, either from the site's JSON export or from separate shader files given on
 * the command line. For an export, ExportReader parses the document, reads each render pass, sorts
 * the passes and resolves each channel input against the outputs the passes write. Command-line
 * channel settings then override those inputs. Inputs it cannot draw are held as pending errors,
 * and only those that no setting rebinds are thrown as UsageError. Every code text is passed
 * through withLineFeeds before it is kept.
 */
#include "effect.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "options.h"
#include "shader_text.h"

namespace shadercheck {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The site numbers its buffers' outputs 257 to 260, and names their previews buffer00.png to buffer03.png.
constexpr int kFirstBufferOutput = 257;
// The character after this text, the N of "buffer0N", is the buffer; sizeof counts the terminating
// NUL, hence the - 1 where its length is meant below.
const char kBufferPreview[] = "/media/previz/buffer0";

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lines end in LF, as the compiler's messages count them and the report shows them; no byte-order mark.
std::string withLineFeeds(const std::string& text) {
    std::string out;
    // Skips a leading UTF-8 byte-order mark; a CR LF pair or a lone CR each become one LF, so
    // files from any system number their lines alike.
    const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] != '\r') out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
    }
    return out;
}

// The sampling the site gives a channel of each kind when the export says nothing.
ChannelBinding defaultBinding(ChannelKind kind) {
    ChannelBinding binding;
    binding.kind = kind;
    // Kinds other than keyboard and picture keep whatever ChannelBinding starts with.
    if (kind == ChannelKind::Keyboard) binding.filter = Filter::Nearest;
    if (kind == ChannelKind::Picture) {
        binding.filter = Filter::Mipmap;
        binding.wrap = Wrap::Repeat;
    }
    return binding;
}

// A member of an object; null when there is none.
const Json& member(const Json& object, const char* key) {
    // A static null lets a missing member be returned by reference without a temporary.
    static const Json kNothing;
    if (!object.is_object()) return kNothing;
    const auto found = object.find(key);
    return found == object.end() ? kNothing : *found;
}

// A member's text: strings as they are, numbers as the export writes them (257), nothing as "".
std::string textOf(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return std::string();
    // Any other JSON value comes back as its serialised text, so an id given as the number 257
    // compares equal to the string "257".
    return value.dump();
}

// A member that is a list; an empty one when there is none.
const Json& list(const Json& object, const char* key) {
    static const Json kEmpty = Json::array();
    const Json& value = member(object, key);
    return value.is_array() ? value : kEmpty;
}

// The export writes its flags as "true" and "false", or as JSON's own.
bool flagOf(const Json& object, const char* key, bool fallback) {
    const Json& value = member(object, key);
    if (value.is_boolean()) return value.get<bool>();
    const std::string text = lowered(textOf(object, key));
    // A value that is neither, such as 1 or "yes", yields the fallback.
    return text == "true" ? true : text == "false" ? false : fallback;
}

// Reads one pass's inputs and what the command line binds anew; a channel that cannot be drawn is an error.
class ExportReader {
public:
    ExportReader(const std::string& label, const std::vector<ChannelSetting>& channels)
        : label_(label), settings_(channels) {}

    // Order matters: all passes are read first so that outputs_ and the pass list are complete
    // when inputs are resolved, and bindSettings comes last so it can clear the pending errors the
    // inputs raised.
    Effect read(const std::string& json) {
        Json document;
        try {
            document = Json::parse(json);
        } catch (const Json::parse_error& e) {
            const std::string what = e.what();
            // The library's message begins with a bracketed exception id; only the words after "]
            // " are shown.
            const size_t words = what.find("] ");
            fail(": not valid JSON: " + (words == std::string::npos ? what : what.substr(words + 2)));
        }
        const Json& shader = shaderOf(document);
        effect_.source = label_;
        const Json& info = member(shader, "info");
        const std::string name = textOf(info, "name"), author = textOf(info, "username");
        // The title reads "Name" by user, or just the quoted name without a user; without a name
        // it is left as it was.
        if (!name.empty()) effect_.title = "\"" + name + "\"" + (author.empty() ? "" : " by " + author);
        const Json& renderpasses = member(shader, "renderpass");
        std::vector<std::pair<const Json*, EffectPass>> passes;
        for (size_t index = 0; index < renderpasses.size(); ++index) {
            const Json& renderpass = renderpasses[index];
            if (!renderpass.is_object()) fail(": renderpass " + std::to_string(index) + " is no object");
            // Common and sound passes come back empty and are not drawn; readPass throws for the
            // kinds it refuses.
            if (std::optional<EffectPass> pass = readPass(renderpass, index)) passes.push_back({&renderpass, *pass});
        }
        // The order they are drawn in: Buffer A to D, then Image.
        const auto order = [](const EffectPass& p) { return p.buffer == kImagePass ? kBufferCount : p.buffer; };
        // readPass rejects a repeated buffer, so each key occurs once, the order is total and an
        // unstable sort is enough; Image sorts after buffer 3.
        std::sort(passes.begin(), passes.end(),
                  [&](const auto& a, const auto& b) { return order(a.second) < order(b.second); });
        // Image sorts last, so checking the final pass is enough to know whether there is one.
        if (passes.empty() || passes.back().second.buffer != kImagePass)
            fail(": the effect has no pass of type image, the pass it shows");
        for (const auto& read : passes) effect_.passes.push_back(read.second);
        // effect_.passes holds the sorted passes in the same order, so index i pairs each JSON
        // render pass with its copy.
        for (size_t i = 0; i < passes.size(); ++i) readInputs(*passes[i].first, effect_.passes[i]);
        bindSettings();
        effect_.files = {label_};
        return effect_;
    }

private:
    // Every message is prefixed with the export's label, so callers pass text that starts with ':'
    // or '['.
    [[noreturn]] void fail(const std::string& words) const { throw UsageError(label_ + words); }

    // The API's {"Shader": {...}}, the site's export of a list of effects, or one effect alone.
    const Json& shaderOf(const Json& document) const {
        const Json* shader = &document;
        // An export of several effects is refused; a list of one is unwrapped.
        if (shader->is_array()) {
            if (shader->size() != 1)
                fail(": holds " + std::to_string(shader->size()) + " effects; give shadercheck one at a time");
            shader = &(*shader)[0];
        }
        // The API wraps the effect in a Shader member; without one, the object itself is taken as
        // the effect.
        if (member(*shader, "Shader").is_object()) shader = &member(*shader, "Shader");
        if (!member(*shader, "renderpass").is_array())
            fail(": not an effect's export: it has no \"renderpass\" list (the site exports "
                 "{\"Shader\": {\"info\": {...}, \"renderpass\": [...]}})");
        return *shader;
    }

    std::string codeOf(const Json& renderpass, const std::string& name) const {
        const Json& code = member(renderpass, "code");
        if (!code.is_string()) fail("[" + name + "]: the pass has no \"code\" text");
        return withLineFeeds(code.get<std::string>());
    }

    // Buffer A to D by its name, or by its output's id, 257 to 260.
    int bufferOf(const Json& renderpass, size_t index) const {
        const std::string name = lowered(textOf(renderpass, "name"));
        // "Buffer C" lowers to "buffer c", eight characters, and gives 2.
        if (name.size() == 8 && name.compare(0, 7, "buffer ") == 0 && name[7] >= 'a' && name[7] <= 'd')
            return name[7] - 'a';
        for (const Json& output : list(renderpass, "outputs")) {
            const std::string id = textOf(output, "id");
            // Failing the name, an output id of 257 to 260 gives buffer 0 to 3: "259" is Buffer C.
            for (int buffer = 0; buffer < kBufferCount; ++buffer)
                if (id == std::to_string(kFirstBufferOutput + buffer)) return buffer;
        }
        fail(": renderpass " + std::to_string(index) + " ('" + textOf(renderpass, "name") +
             "') is a buffer, but neither its name (Buffer A to Buffer D) nor its output's id (257 to 260) says "
             "which");
    }

    std::optional<EffectPass> readPass(const Json& renderpass, size_t index) {
        const std::string type = lowered(textOf(renderpass, "type"));
        const std::string given = textOf(renderpass, "name");
        // Only one Common pass is allowed; its code is kept apart from the drawn passes.
        if (type == "common") {
            if (!effect_.commonLabel.empty()) fail(": has two passes of type common");
            effect_.commonLabel = label_ + "[Common]";
            effect_.common = codeOf(renderpass, "Common");
            return std::nullopt;
        }
        // A sound pass only warns and is dropped; a cube map pass or an unknown type ends reading
        // with an error.
        if (type == "sound") {
            effect_.warnings.push_back(label_ + "[" + (given.empty() ? "Sound" : given) + "]: a sound pass, which "
                                       "shadercheck does not play: the effect is drawn without it");
            return std::nullopt;
        }
        if (type == "cubemap")
            fail("[" + (given.empty() ? "Cube A" : given) + "]: a cube map pass, which shadercheck does not draw (it "
                 "draws buffers A to D and the Image pass)");
        if (type != "image" && type != "buffer")
            fail(": renderpass " + std::to_string(index) + (given.empty() ? "" : " ('" + given + "')") +
                 " has type '" + textOf(renderpass, "type") + "', which is none of the site's: image, buffer, common "
                 "(drawn), sound, cubemap (not drawn)");
        EffectPass pass;
        pass.buffer = type == "image" ? kImagePass : bufferOf(renderpass, index);
        pass.name = passName(pass.buffer);
        pass.label = label_ + "[" + pass.name + "]";
        // seen_ is indexed by buffer + 1, one slot for each buffer and one for Image, so a second
        // pass of the same name fails.
        if (seen_[pass.buffer + 1]) fail(": has two passes that are " + pass.name);
        seen_[pass.buffer + 1] = true;
        pass.code = codeOf(renderpass, pass.name);
        // The Image pass's outputs are recorded too, so an input reading them resolves to
        // kImagePass and is reported as such rather than as unknown.
        for (const Json& output : list(renderpass, "outputs")) outputs_[textOf(output, "id")] = pass.buffer;
        return pass;
    }

    // The buffer an input reads: the pass whose output has the input's id, or the site's preview of it.
    std::optional<int> bufferRead(const Json& input) const {
        // An id that some pass writes wins; otherwise the source path is searched for the
        // preview's name, so ".../buffer02.png" gives buffer 2.
        const auto found = outputs_.find(textOf(input, "id"));
        if (found != outputs_.end()) return found->second;
        std::string source = textOf(input, "src");
        if (source.empty()) source = textOf(input, "filepath");
        const size_t at = source.find(kBufferPreview);
        if (at != std::string::npos && at + sizeof(kBufferPreview) - 1 < source.size()) {
            const int buffer = source[at + sizeof(kBufferPreview) - 1] - '0';
            // A character after the prefix that is not 0 to 3 means no buffer.
            if (buffer >= 0 && buffer < kBufferCount) return buffer;
        }
        return std::nullopt;
    }

    // A picture kept at its path on the site below the export's folder ("/media/a/rock.png" as
    // media/a/rock.png beside effect.json); empty when there is none.
    std::string besideTheExport(const std::string& source) const {
        if (source.empty()) return std::string();
        // relative_path drops the root, so "/media/a/rock.png" beside "x/effect.json" becomes
        // "x/media/a/rock.png".
        fs::path file = fs::path(label_).parent_path() / fs::path(source).relative_path();
        file.make_preferred();  // the system's separators, as messages show a path
        std::error_code error;
        // The error_code overload keeps a failing check from throwing; any failure counts as no
        // file.
        return fs::is_regular_file(file, error) ? file.string() : std::string();
    }

    bool hasBuffer(int buffer) const {
        return std::any_of(effect_.passes.begin(), effect_.passes.end(),
                           [&](const EffectPass& pass) { return pass.buffer == buffer; });
    }

    void readInputs(const Json& renderpass, EffectPass& pass) {
        // taken catches a channel bound twice within one pass; it starts all false for each pass.
        std::array<bool, kChannelCount> taken{};
        for (const Json& input : list(renderpass, "inputs")) {
            const std::string channelText = textOf(input, "channel");
            // Any text other than one character becomes -1, and a single character outside 0 to 3
            // fails the range test too.
            const int channel = channelText.size() == 1 ? channelText[0] - '0' : -1;
            if (channel < 0 || channel >= kChannelCount)
                fail("[" + pass.name + "]: an input's channel is '" + channelText + "', not 0 to 3");
            if (taken[static_cast<size_t>(channel)])
                fail("[" + pass.name + "] " + channelName(channel) + ": two inputs bind it");
            taken[static_cast<size_t>(channel)] = true;
            readInput(input, pass, channel);
        }
    }

    void readInput(const Json& input, EffectPass& pass, int channel) {
        const std::string where = "[" + pass.name + "] " + channelName(channel) + ": ";
        // ctype is preferred, with type read only when it is empty; src likewise comes before
        // filepath.
        std::string type = lowered(textOf(input, "ctype"));
        if (type.empty()) type = lowered(textOf(input, "type"));
        std::string source = textOf(input, "src");
        if (source.empty()) source = textOf(input, "filepath");
        ChannelBinding& binding = pass.channels[static_cast<size_t>(channel)];
        // The hint appended to each pending error names the option that would bind this pass's
        // channel.
        const std::string rebind = "; bind another source with " + channelOption(pass.buffer, channel) +
                                   "=SOURCE (A to D, keyboard, a PNG), or none";
        if (type == "buffer") {
            const std::optional<int> buffer = bufferRead(input);
            if (!buffer) {
                std::string written;
                // The error lists what the buffers do write, for example "257 (Buffer A), 258
                // (Buffer B)", leaving out the Image's outputs.
                for (const auto& [id, writer] : outputs_)
                    if (writer != kImagePass)
                        written += (written.empty() ? "" : ", ") + id + " (" + passName(writer) + ")";
                written = written.empty() ? "it has no buffers" : "they write " + written;
                pending(pass, channel, where + "reads output " + textOf(input, "id") + ", which no buffer of the "
                                       "effect writes (" + written + ")" + rebind);
                return;
            }
            // An input may resolve and still fail: it reads the Image's output, or a buffer named
            // only by a preview path that the effect does not define.
            if (*buffer == kImagePass || !hasBuffer(*buffer)) {
                const char* why = *buffer == kImagePass ? "no pass can read" : "the effect does not have";
                pending(pass, channel, where + "reads " + passName(*buffer) + ", which " + why + rebind);
                return;
            }
            binding = defaultBinding(ChannelKind::Buffer);
            binding.buffer = *buffer;
        } else if (type == "keyboard") {
            binding = defaultBinding(ChannelKind::Keyboard);
        } else if (type == "texture") {
            binding = defaultBinding(ChannelKind::Picture);
            // The export's defaults: upright unless vflip says false, and sRGB only when asked.
            binding.upright = flagOf(member(input, "sampler"), "vflip", true);
            binding.srgb = flagOf(member(input, "sampler"), "srgb", false);
            binding.file = besideTheExport(source);
            // A missing picture is pending rather than fatal, and the code goes on to readSampler,
            // so a PNG given for it can keep this sampling.
            if (binding.file.empty())
                pending(pass, channel, where + "the site's picture '" + source + "' is not here: give a PNG for it "
                                       "with " + channelOption(pass.buffer, channel) + "=FILE.png");
        } else {
            static const std::map<std::string, std::string> kNotDrawn = {
                {"cubemap", "a cube map"},  {"volume", "a volume (a 3D texture)"}, {"music", "sound"},
                {"musicstream", "sound"},   {"mic", "the microphone"},           {"video", "a video"},
                {"webcam", "the camera"},
            };
            const auto known = kNotDrawn.find(type);
            const std::string what =
                known != kNotDrawn.end()
                    ? known->second + " ('" + source + "'), which shadercheck does not support: it draws buffers, "
                                                       "pictures and the keyboard"
                    : "an input of type '" + type + "', which is none shadercheck knows (buffer, texture, keyboard)";
            // These inputs return before readSampler, leaving the channel's binding as it was.
            pending(pass, channel, where + what + rebind);
            return;
        }
        // Reached for buffer, keyboard and texture inputs, whose defaults the export's sampler may
        // then change.
        readSampler(input, pass, channel, binding);
    }

    // An empty filter or wrap keeps the default from defaultBinding; any other unknown word
    // throws.
    void readSampler(const Json& input, const EffectPass& pass, int channel, ChannelBinding& binding) const {
        const Json& sampler = member(input, "sampler");
        const std::string filter = lowered(textOf(sampler, "filter")), wrap = lowered(textOf(sampler, "wrap"));
        const std::string where = "[" + pass.name + "] " + channelName(channel) + ": ";
        if (filter == "nearest") binding.filter = Filter::Nearest;
        else if (filter == "linear") binding.filter = Filter::Linear;
        else if (filter == "mipmap") binding.filter = Filter::Mipmap;
        else if (!filter.empty()) fail(where + "the filter '" + filter + "' is none of nearest, linear, mipmap");
        if (wrap == "clamp") binding.wrap = Wrap::Clamp;
        else if (wrap == "repeat") binding.wrap = Wrap::Repeat;
        else if (!wrap.empty()) fail(where + "the wrap '" + wrap + "' is none of clamp, repeat");
    }

    // A channel the export binds to what shadercheck cannot draw by itself: an error, unless the command line
    // binds it.
    void pending(const EffectPass& pass, int channel, const std::string& error) {
        // Stored with its pass and channel so that bindSettings can clear it when a setting binds
        // that channel.
        pending_.push_back({pass.buffer, channel, label_ + error});
    }

    // Settings apply in command-line order, so a later setting for the same channel replaces an
    // earlier one.
    void bindSettings() {
        for (const ChannelSetting& setting : settings_) {
            auto pass = std::find_if(effect_.passes.begin(), effect_.passes.end(),
                                     [&](const EffectPass& p) { return p.buffer == setting.pass; });
            if (pass == effect_.passes.end())
                throw UsageError(setting.option + ": " + label_ + " has no " + passName(setting.pass));
            // A setting may only read a buffer that the effect defines.
            if (setting.binding.kind == ChannelKind::Buffer && !hasBuffer(setting.binding.buffer))
                throw UsageError(setting.option + ": reads " + passName(setting.binding.buffer) + ", which " + label_ +
                                 " does not have");
            ChannelBinding& binding = pass->channels[static_cast<size_t>(setting.channel)];
            auto waiting = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
                return p.pass == setting.pass && p.channel == setting.channel;
            });
            // A picture for the site's picture keeps the sampling the export gives it, unless the setting says.
            const bool forSitePicture =
                setting.binding.kind == ChannelKind::Picture && binding.kind == ChannelKind::Picture;
            ChannelBinding bound = setting.binding;
            // Example: the export samples a picture with mipmap and repeat; a setting giving a PNG
            // and only a filter takes its filter, keeps repeat and the export's flip, and is sRGB
            // if either asks.
            if (forSitePicture) {
                if (!setting.filterGiven) bound.filter = binding.filter;
                if (!setting.wrapGiven) bound.wrap = binding.wrap;
                bound.upright = binding.upright;
                bound.srgb = binding.srgb || setting.binding.srgb;
            }
            binding = bound;
            // A setting binds whether or not the channel was pending; there is at most one pending
            // entry per pass and channel, since readInputs rejects doubles.
            if (waiting != pending_.end()) pending_.erase(waiting);
        }
        // Only the first unresolved channel is reported, in the order the inputs were read.
        if (!pending_.empty()) throw UsageError(pending_.front().error);
    }

    struct Pending {
        int pass;
        int channel;
        std::string error;
    };

    std::string label_;
    // A reference to the caller's vector, so the reader must not outlive it; effectFromExport's
    // temporary does not.
    const std::vector<ChannelSetting>& settings_;
    Effect effect_;
    std::map<std::string, int> outputs_;  // each output id, and the pass that writes it
    std::array<bool, kBufferCount + 1> seen_{};
    std::vector<Pending> pending_;
};

std::optional<std::string> readFile(const std::string& path) {
    // Binary mode keeps the CRs for withLineFeeds to handle; nullopt when the file cannot be
    // opened or reading fails.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::string readCode(const std::string& path) {
    const std::optional<std::string> text = readFile(path);
    // An empty file is refused like a missing one.
    if (!text || text->empty())
        throw UsageError("cannot read shader file '" + path + "' (missing, empty or not a file)");
    return withLineFeeds(*text);
}

EffectPass filePass(int buffer, const std::string& file) {
    EffectPass pass;
    pass.buffer = buffer;
    pass.name = passName(buffer);
    pass.label = file;
    pass.code = readCode(file);
    return pass;
}

// --buffer, --common and --channel, or a fragment shader alone whose code is in the site's form.
Effect effectFromFiles(const Options& options, std::string imageCode) {
    const EffectFiles& files = options.effect;
    Effect effect;
    effect.source = options.files.fragment;
    if (!files.common.empty()) {
        effect.commonLabel = files.common;
        effect.common = readCode(files.common);
        effect.files.push_back(files.common);
    }
    // Buffers are pushed A to D, which is already drawing order, skipping letters with no file;
    // Image is appended last.
    for (int buffer = 0; buffer < kBufferCount; ++buffer) {
        const std::string& file = files.buffers[static_cast<size_t>(buffer)];
        if (file.empty()) continue;
        effect.passes.push_back(filePass(buffer, file));
        effect.files.push_back(file);
    }
    EffectPass image;
    image.name = passName(kImagePass);
    image.label = options.files.fragment;
    image.code = std::move(imageCode);
    effect.passes.push_back(image);
    effect.files.push_back(options.files.fragment);
    // Channel settings are copied as they stand onto the pass whose buffer they name; a setting
    // naming a pass with no file matches none.
    for (const ChannelSetting& setting : files.channels)
        for (EffectPass& pass : effect.passes)
            if (pass.buffer == setting.pass) pass.channels[static_cast<size_t>(setting.channel)] = setting.binding;
    return effect;
}

}  // namespace

std::string passName(int buffer) {
    // Buffer 0 gives "Buffer A", 3 gives "Buffer D".
    return buffer == kImagePass ? "Image" : "Buffer " + std::string(1, static_cast<char>('A' + buffer));
}

std::string channelName(int channel) {
    return "iChannel" + std::to_string(channel);
}

bool isEffectCode(const std::string& code) {
    const ShaderText text(code);
    // Code in the site's form mentions mainImage and does not mention main, as
    // ShaderText::mentions judges them.
    return text.mentions("mainImage") && !text.mentions("main");
}

Effect effectFromExport(const std::string& label, const std::string& json,
                        const std::vector<ChannelSetting>& channels) {
    return ExportReader(label, channels).read(json);
}

Effect readEffectAgain(const Options& options) {
    const std::string& file = options.files.fragment;
    // A file that is not an export is read as the Image code, with the --buffer and --common files
    // alongside; the --png-pass names are not checked here.
    if (!isEffectExport(file)) return effectFromFiles(options, readCode(file));
    const std::optional<std::string> json = readFile(file);
    if (!json) throw UsageError("cannot read the effect '" + file + "' (missing or not a file)");
    return effectFromExport(file, *json, options.effect.channels);
}

std::optional<Effect> readEffect(const Options& options) {
    const std::string& file = options.files.fragment;
    if (isEffectExport(file)) {
        Effect effect = readEffectAgain(options);
        // Each --png-pass name must pick out a buffer pass of the export.
        for (const PassPicture& picture : options.passPictures)
            if (bufferPass(effect, picture.pass) == nullptr)
                throw UsageError("--png-pass " + picture.pass + ": " + file + " has no buffer of that name");
        return effect;
    }
    if (isEffect(options)) return effectFromFiles(options, readCode(file));
    // With a vertex file or passes given, no effect is made.
    if (!options.files.vertex.empty() || !options.files.passes.empty()) return std::nullopt;
    // A file that cannot be read is the plugin's to report, as for any fragment shader.
    const std::optional<std::string> code = readFile(file);
    // Plain code, or a file that cannot be read, yields no effect.
    if (!code || !isEffectCode(*code)) return std::nullopt;
    return effectFromFiles(options, withLineFeeds(*code));
}

const EffectPass* bufferPass(const Effect& effect, const std::string& name) {
    const std::string wanted = lowered(name);
    for (const EffectPass& pass : effect.passes) {
        // The letter is computed for every pass, but only buffer passes are compared: "C", "c" and
        // "Buffer C" all find Buffer C.
        const std::string letter(1, static_cast<char>('a' + pass.buffer));
        if (pass.buffer != kImagePass && (wanted == letter || wanted == lowered(pass.name))) return &pass;
    }
    return nullptr;
}

}  // namespace shadercheck
