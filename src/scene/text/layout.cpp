/*
 * Cuts text into runs of one style and gives each its position. One pass reads words and
 * separators into a pending string, which becomes a run at a tab stop, a line feed, a wrap, a
 * change of style or the end. Wrapping looks back: a word is read and measured whole, and then
 * moved to a new line with all its runs if it went too far. The breaks chosen are recorded, and a
 * later layout can replay them instead of measuring.
 */
#include "scene/text/layout.h"

#include "scene/text/tags.h"

namespace {

bool ends_word(char c) { return c == ' ' || c == '\t' || c == '\n'; }

class Typesetter {
public:
    // Only the first line begins at start_x; begin_line sets later ones to 0. The text and the
    // rules are not copied and must outlive the object.
    Typesetter(vqState* L, std::string_view text, const vqLayoutRules& rules)
        : L_(L), rest_(text), rules_(rules),
          style_(rules.style), tags_{rules.style}, pen_{rules.start_x, 0} {}

    vqResult<vqTextLayout> lay_out() {
        while (!rest_.empty()) {
            if (ends_word(rest_.front()))
                take_separator();
            else
                VQ_TRY(take_word());
        }
        emit_pending();
        trim_line_ends();
        // A replayed layout hands on the breaks it was given, not those it may have noted itself.
        return vqTextLayout{std::move(runs_), pen_,
                            rules_.replay ? *rules_.replay : std::move(breaks_)};
    }

private:
    // Where a word begins: in the first run that is emitted from then on, after so many characters.
    struct WordStart {
        size_t run;
        size_t lead;
    };

    void take_separator() {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        if (c == ' ' || (c == '\t' && !rules_.tab_stops)) {
            pending_ += ' ';
            return;
        }
        emit_pending();
        const int32_t stop = c == '\n' ? TAB_NEW_LINE : next_tab_stop();
        if (stop == TAB_NEW_LINE)
            begin_line();
        else
            pen_.x = (*rules_.tab_stops)[stop];
    }

    int32_t next_tab_stop() {
        const std::vector<int32_t>& stops = *rules_.tab_stops;
        // A recorded stop that the current list no longer has becomes a new line. Once the record
        // runs out, stops are searched for as usual: with stops at 50 and 100 and the pen at 60,
        // index 1.
        if (rules_.replay && tabs_replayed_ < rules_.replay->tab_order.size()) {
            const int32_t stop = rules_.replay->tab_order[tabs_replayed_++];
            return stop < std::ssize(stops) ? stop : TAB_NEW_LINE;
        }
        const auto stop = std::ranges::find_if(stops, [&](int32_t x) { return x > pen_.x; });
        const bool fits = stop != stops.end() && (!rules_.wrap_width || *stop < rules_.wrap_width);
        return breaks_.tab_order.emplace_back(fits ? stop - stops.begin() : TAB_NEW_LINE);
    }

    vqError take_word() {
        // In "ab cd" the second word starts at run 0, lead 3, as "ab " is still pending.
        const WordStart start{runs_.size(), pending_.size()};
        while (!rest_.empty() && !ends_word(rest_.front())) {
            const char c = rest_.front();
            const bool escaped = rest_.starts_with("[[") || rest_.starts_with("]]");
            // Doubled brackets give a single one even when tags are off.
            if (escaped || rules_.tags_off || (c != '[' && c != ']')) {
                pending_ += c;
                rest_.remove_prefix(escaped ? 2 : 1);
            } else {
                VQ_TRY(c == '[' ? take_tag() : ERR_TEXT_TAG_SYNTAX);
            }
        }
        if (word_needs_new_line())
            break_before(start);
        ++word_number_;
        return VQ_OK;
    }

    vqError take_tag() {
        VQ_TRY(text_apply_tag(L_, rest_, tags_));
        // The old text has to become a run before style_ changes. Its right edge is noted now,
        // because the check at the word's end measures only what is pending then.
        if (tags_.style != style_ && !pending_.empty()) {
            emit_pending();
            note_right_edge(runs_.back().position.x, runs_.back().extent);
        }
        style_ = tags_.style;
        return VQ_OK;
    }

    bool word_needs_new_line() {
        if (rules_.replay) {
            const std::vector<int32_t>& words = rules_.replay->words;
            const bool named =
                words_replayed_ < words.size() && words[words_replayed_] == word_number_;
            // Moves on only at a match, so the recorded numbers must ascend, as they do when they
            // are noted.
            words_replayed_ += named;
            return named;
        }
        if (rules_.wrap_width == 0)
            return false;
        note_right_edge(pen_.x, text_measure(pending_, style_, &measured_));
        if (right_edge_ <= rules_.wrap_width)
            return false;
        breaks_.words.push_back(word_number_);
        return true;
    }

    // A word that begins its line stays there, however wide it is.
    void break_before(WordStart start) {
        // The whole word is still pending. It is cut off, the spaces before it stay on the old
        // line, and it becomes the start of the new one.
        if (start.run == runs_.size()) {
            if (start.lead == 0 && pen_.x == 0)
                return;
            std::string word = pending_.substr(start.lead);
            pending_.resize(start.lead);
            emit_pending();
            pending_ = std::move(word);
            return begin_line();
        }
        if (start.lead == 0 && runs_[start.run].position.x == 0)
            return;
        // The run that holds the spaces keeps them, and the word's part becomes the next run. If a
        // tag followed the spaces directly, there is nothing to split, and the word already begins
        // in the next run or is still pending.
        if (start.lead != 0)
            split_run(start.run++, start.lead);
        begin_line();
        for (vqTextRun& run : std::span(runs_).subspan(start.run))
            place(run);
    }

    void split_run(size_t index, size_t length) {
        vqTextRun tail = runs_[index];
        if (length == tail.text.size())
            return;
        set_text(runs_[index], tail.text.substr(0, length));
        set_text(tail, tail.text.substr(length));
        runs_.insert(runs_.begin() + index + 1, std::move(tail));
    }

    static void set_text(vqTextRun& run, std::string text) {
        run.text = std::move(text);
        run.extent = text_measure(run.text, run.style);
    }

    void place(vqTextRun& run) {
        run.position = pen_;
        pen_.x = saturate_to_int32(int64_t{pen_.x} + run.extent.width);
    }

    void emit_pending() {
        // Measurements belong to the pending text and end with it.
        measured_ = {};
        if (pending_.empty())
            return;
        vqTextRun& run = runs_.emplace_back(vqTextRun{.style = style_});
        set_text(run, std::exchange(pending_, {}));
        place(run);
    }

    void begin_line() {
        pen_ = {0, saturate_to_int32(int64_t{pen_.y} + style_.font->height)};
        right_edge_ = 0;
    }

    void note_right_edge(int64_t x, const vqTextExtent& extent) {
        right_edge_ = std::max(right_edge_, x + extent.advance + extent.pads.right);
    }

    // Spaces at the end of a line would shift it when it is aligned, and show when underlined.
    void trim_line_ends() {
        for (size_t index = 0; index < runs_.size(); ++index) {
            vqTextRun& run = runs_[index];
            const bool ends_line =
                index + 1 == runs_.size() || runs_[index + 1].position.y != run.position.y;
            // A run of nothing but spaces ends up empty, as npos + 1 is 0, and is erased after the
            // loop, when no index depends on it.
            if (ends_line && run.text.ends_with(' ') &&
                (rules_.align != POSITION_LEFT || run.style.has(TEXT_UNDERLINED)))
                set_text(run, run.text.substr(0, run.text.find_last_not_of(' ') + 1));
        }
        std::erase_if(runs_, [](const vqTextRun& run) { return run.text.empty(); });
    }

    vqState* L_;
    std::string_view rest_;
    const vqLayoutRules& rules_;

    vqTextStyle style_; // of the pending text
    vqTagState tags_;
    std::string pending_; // read, and not yet in a run
    vqMeasuredPrefix measured_;
    vqPoint pen_; // where the pending text begins
    int64_t right_edge_ = 0;
    int32_t word_number_ = 0;
    size_t words_replayed_ = 0;
    size_t tabs_replayed_ = 0;

    std::vector<vqTextRun> runs_;
    vqLineBreaks breaks_;
};

} // namespace

vqResult<vqTextLayout> text_parse_format_tags(vqState* L, std::string_view text,
                                              const vqLayoutRules& rules) {
    return Typesetter(L, text, rules).lay_out();
}
