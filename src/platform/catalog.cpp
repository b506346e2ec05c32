#include "platform/catalog.h"

#include <charconv>
#include <unordered_map>

#include "base/chunks.h"
#include "base/text.h"
#include "host/paths.h"
#include "host/system.h"
#include "platform/file.h"

namespace {

using Catalog = std::unordered_map<int32_t, std::string>;

constexpr std::string_view PROGRAM_CATALOG = "Velquorin/Velquorin.catalog";
constexpr uint32_t CODE_SET_UTF8 = 106;

// Catalogs traditionally lie in a directory that is named in their own language.
constexpr std::pair<std::string_view, std::string_view> LANGUAGE_NAMES[] = {
    {"ca", "català"},    {"cs", "czech"},    {"da", "dansk"},      {"de", "deutsch"},
    {"el", "greek"},     {"en", "english"},  {"es", "español"},    {"fi", "suomi"},
    {"fr", "français"},  {"hr", "hrvatski"}, {"hu", "magyar"},     {"it", "italiano"},
    {"nb", "norsk"},     {"no", "norsk"},    {"nl", "nederlands"}, {"pl", "polski"},
    {"pt", "português"}, {"ru", "russian"},  {"sv", "svenska"},    {"tr", "türkçe"},
};

Catalog script_catalog;

std::vector<std::string> language_directories() {
    std::vector<std::string> directories;
    for (const std::string& code : host_languages()) {
        directories.push_back(code);
        for (const auto& [known_code, name] : LANGUAGE_NAMES) {
            if (known_code != code)
                continue;
            directories.emplace_back(name);
            if (std::string latin1 = utf8_to_latin1(name); latin1 != name)
                directories.push_back(std::move(latin1));
        }
        // The built-in texts are English, so no language after it is wanted.
        if (code == "en")
            break;
    }
    return directories;
}

// The first number that follows the name in "$VER: name 3.1 (date)".
int32_t version_in(std::string_view text) {
    const std::vector<std::string_view> words = text_split(text_until_nul(text), ' ');
    int32_t version = 0;
    for (size_t i = 2; i < words.size(); ++i)
        if (std::from_chars(words[i].begin(), words[i].end(), version).ec == std::errc())
            break;
    return version;
}

// Each text is its number, its length and its bytes, padded to a multiple of four.
void read_texts(vqByteView bytes, bool is_utf8, Catalog& catalog) {
    for (vqByteReader reader(bytes); !reader.at_end();) {
        const int32_t number = static_cast<int32_t>(reader.be32());
        const uint32_t length = reader.be32();
        const std::string_view text = text_until_nul(text_of(reader.take(length)));
        if (reader.failed())
            return;
        catalog.emplace(number, is_utf8 ? utf8_to_latin1(text) : std::string(text));
        reader.skip(-length % 4);
    }
}

std::optional<Catalog> read_catalog(const std::string& name, int32_t version) {
    // A catalog that is not there is no error, and must leave the text of a pending one alone.
    const std::string error_text = rt_error_text_buf();
    const vqResult<vqBytes> bytes = file_read_all(name);
    rt_set_error_text(error_text);
    if (!bytes)
        return std::nullopt;
    const std::optional<vqChunk> form = vqChunkWalker::iff(*bytes).next();
    if (!form || form->id != fourcc("FORM") || form->form_type() != fourcc("CTLG"))
        return std::nullopt;
    const auto body_of = [&](uint32_t id) {
        return vqChunkWalker::iff(form->form_contents()).find(id).value_or(vqChunk{}).body;
    };
    if (version > version_in(text_of(body_of(fourcc("FVER")))))
        return std::nullopt;
    Catalog catalog;
    read_texts(body_of(fourcc("STRS")),
               vqByteReader(body_of(fourcc("CSET"))).be32() == CODE_SET_UTF8, catalog);
    return catalog;
}

std::optional<Catalog> find_catalog(std::string_view name, int32_t version) {
    if (host_volume_length(name) > 0)
        return read_catalog(std::string(name), version);
    for (const std::string& language : language_directories())
        for (const char* place : {"PROGDIR:Catalogs/", "LOCALE:Catalogs/"})
            if (auto catalog = read_catalog((place + language + '/').append(name), version))
                return catalog;
    return std::nullopt;
}

std::string text_in(const Catalog& catalog, int32_t number, std::string_view fallback) {
    const auto entry = catalog.find(number);
    return entry == catalog.end() ? std::string(fallback) : entry->second;
}

} // namespace

std::string plat_get_program_catalog_str(int32_t number, std::string_view fallback) {
    static const Catalog catalog = find_catalog(PROGRAM_CATALOG, 0).value_or(Catalog{});
    return text_in(catalog, number, fallback);
}

bool plat_open_script_catalog(std::string_view name, int32_t version) {
    std::optional<Catalog> found = find_catalog(name, version);
    script_catalog = found ? std::move(*found) : Catalog{};
    return found.has_value();
}

void plat_close_script_catalog() { script_catalog.clear(); }

std::string plat_get_script_catalog_str(int32_t number, std::string_view fallback) {
    return text_in(script_catalog, number, fallback);
}
