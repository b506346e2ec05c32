#include "platform/clipboard.h"

#include <algorithm>

#include "base/chunks.h"
#include "base/text.h"
#include "host/window/clipboard.h"
#include "host/window/screen.h"

namespace {

constexpr std::string_view PNG_MEDIA_TYPE = "image/png";
constexpr std::string_view FORM_MEDIA_TYPE = "application/x-iff";
constexpr size_t FORM_HEADER_SIZE = 12;

struct KnownType {
    std::string_view type;
    vqClipKind kind;
};

// The first of these that is on offer is taken.
constexpr KnownType KNOWN_TYPES[] = {
    {TEXT_MEDIA_TYPE, CLIPBOARD_TEXT},    {PNG_MEDIA_TYPE, CLIPBOARD_IMAGE},
    {"image/bmp", CLIPBOARD_IMAGE},       {"image/jpeg", CLIPBOARD_IMAGE},
    {FORM_MEDIA_TYPE, CLIPBOARD_UNKNOWN},
};

struct {
    vqClip own; // counts while the desktop's clipboard is empty
    std::function<void()> change_hook;
} clipboard;

std::string_view text_of_form(vqByteView form) {
    const std::optional<vqChunk> text =
        vqChunkWalker::iff(form.subspan(FORM_HEADER_SIZE)).find(fourcc("CHRS"));
    return text ? text_until_nul(text_of(text->body)) : "";
}

vqClip clip_of(vqClipKind kind, vqByteView bytes) { return {kind, {bytes.begin(), bytes.end()}}; }

vqClip clip_of_form(vqByteView form) {
    const vqClipKind kind = clip_kind_of_form(form);
    return clip_of(kind, kind == CLIPBOARD_TEXT ? bytes_of(text_of_form(form)) : form);
}

// Nothing when the desktop offers nothing, and no type when it offers none that is known.
std::optional<KnownType> desktop_offer() {
    const auto offered = host_has_desktop() ? host_clipboard_types() : std::vector<std::string>();
    if (offered.empty())
        return std::nullopt;
    clipboard.own = {};
    for (const KnownType& known : KNOWN_TYPES)
        if (std::ranges::count(offered, known.type))
            return known;
    return KnownType{"", CLIPBOARD_UNKNOWN};
}

vqClip fetch(const KnownType& offer) {
    const auto bytes = offer.type.empty() ? std::nullopt : host_clipboard_read(offer.type);
    if (!bytes)
        return {CLIPBOARD_UNKNOWN};
    if (offer.type == FORM_MEDIA_TYPE)
        return clip_of_form(*bytes);
    if (offer.kind == CLIPBOARD_TEXT)
        return clip_of(CLIPBOARD_TEXT, bytes_of(utf8_to_latin1(text_until_nul(text_of(*bytes)))));
    return {offer.kind, *bytes};
}

void publish(vqClip clip, std::string_view type, vqByteView bytes) {
    const bool taken = host_has_desktop() && host_clipboard_write(type, bytes) && !bytes.empty();
    clipboard.own = taken ? vqClip{} : std::move(clip);
    if (clipboard.change_hook)
        clipboard.change_hook();
}

} // namespace

vqClipKind clip_kind_of_form(vqByteView form) {
    if (form.empty())
        return CLIPBOARD_EMPTY;
    vqByteReader reader(form);
    if (reader.be32() != fourcc("FORM"))
        return CLIPBOARD_UNKNOWN;
    reader.skip(4);
    const uint32_t type = reader.be32();
    return type == fourcc("FTXT")   ? CLIPBOARD_TEXT
           : type == fourcc("ILBM") ? CLIPBOARD_IMAGE
                                    : CLIPBOARD_UNKNOWN;
}

vqClipKind clip_peek_type() {
    const std::optional<KnownType> offer = desktop_offer();
    if (!offer)
        return clipboard.own.kind;
    return offer->type == FORM_MEDIA_TYPE ? fetch(*offer).kind : offer->kind;
}

vqResult<vqClip> clip_read() {
    const std::optional<KnownType> offer = desktop_offer();
    vqClip clip = offer ? fetch(*offer) : clipboard.own;
    if (clip.kind == CLIPBOARD_UNKNOWN)
        return ERR_CLIPBOARD_FORMAT;
    return clip;
}

void clip_write_form(vqByteView form, vqByteView png) {
    const vqClipKind kind = clip_kind_of_form(form);
    if (kind == CLIPBOARD_TEXT)
        clip_write_text(text_of_form(form));
    else if (kind == CLIPBOARD_EMPTY)
        publish({}, TEXT_MEDIA_TYPE, {});
    else if (png.empty())
        publish(clip_of(kind, form), FORM_MEDIA_TYPE, form);
    else
        publish(clip_of(kind, form), PNG_MEDIA_TYPE, png);
}

void clip_write_text(std::string_view text) {
    text = text_until_nul(text);
    publish(clip_of(CLIPBOARD_TEXT, bytes_of(text)), TEXT_MEDIA_TYPE,
            bytes_of(latin1_to_utf8(text)));
}

void clip_install_change_hook(std::function<void()> hook) {
    clipboard.change_hook = hook;
    if (host_has_desktop())
        host_clipboard_watch(std::move(hook));
}
