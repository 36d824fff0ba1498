#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "band.h"
#include "catalogue.h"
#include "mask.h"

namespace yux3 {

// The one store of every field text, byte for byte. Widgets mirror it;
// commands read and write it. Setting a masked field fits the text to its
// pattern and, when the text really changes, runs the field's change rule at
// once. A failing rule (the focal ratio's conversion) throws yux3::Failure
// after the text and any reset are in place.
class Form {
public:
    // Called after every stored write, with the field index and new text.
    using Observer = std::function<void(int field, const std::string& text)>;

    Form();  // every field at its initial text, no rule run

    // A copy takes the texts, never the observers: those belong to whatever
    // watches the original (a window), not to the copy.
    Form(const Form& other);
    Form& operator=(const Form& other);

    const std::string& text(int field) const { return m_texts[static_cast<std::size_t>(field)]; }
    const std::string& text(std::string_view name) const;

    // Set by the program: masked fields fit and run their rule on a change;
    // drop-down lists, results and the focal ratio run nothing.
    void set(int field, std::string_view text);
    void set(std::string_view name, std::string_view text);

    // Set by the user (a keystroke, a paste, a choice from a list): masked
    // fields run their rule on a change, drop-down lists on every call.
    void setByUser(int field, std::string_view text);
    void setByUser(std::string_view name, std::string_view text);

    int addObserver(Observer observer);
    void removeObserver(int id);

    // The change rules, also usable on their own.
    void bandReset(Band band);
    void fullReset();
    void focalRatioRule();

    const MaskPattern& pattern(int field) const;  // masked fields only (throws otherwise)

private:
    void store(int field, std::string text);
    void runRule(int field);

    std::vector<std::string> m_texts;
    std::vector<std::optional<MaskPattern>> m_patterns;  // parallel to the catalogue; none for non-masked
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
    int m_notifying = 0;  // depth of observer rounds running
};

}  // namespace yux3
