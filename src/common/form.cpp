#include "form.h"

#include <stdexcept>

#include "checked.h"
#include "numtext.h"

namespace yux3 {
namespace {

int requireIndex(std::string_view name)
{
    int i = fieldIndex(name);
    if (i < 0)
        throw std::out_of_range("no field named " + std::string(name));
    return i;
}

const FieldInfo& info(int field)
{
    return fieldCatalogue()[static_cast<std::size_t>(field)];
}

}  // namespace

Form::Form()
{
    const auto& catalogue = fieldCatalogue();
    m_texts.reserve(catalogue.size());
    m_patterns.reserve(catalogue.size());
    for (const auto& f : catalogue) {
        m_texts.emplace_back(f.initialText);
        if (f.kind == FieldKind::Masked)
            m_patterns.emplace_back(MaskPattern(f.pattern));
        else
            m_patterns.emplace_back(std::nullopt);
    }
}

const std::string& Form::text(std::string_view name) const
{
    return text(requireIndex(name));
}

const MaskPattern& Form::pattern(int field) const
{
    return m_patterns[static_cast<std::size_t>(field)].value();
}

void Form::set(std::string_view name, std::string_view text)
{
    set(requireIndex(name), text);
}

void Form::setByUser(std::string_view name, std::string_view text)
{
    setByUser(requireIndex(name), text);
}

void Form::set(int field, std::string_view text)
{
    const FieldInfo& f = info(field);
    if (f.kind == FieldKind::Masked) {
        std::string fitted = pattern(field).fit(text);
        if (fitted == m_texts[static_cast<std::size_t>(field)])
            return;
        store(field, std::move(fitted));
        runRule(field);
        return;
    }
    // Drop-down lists set by the program run no rule; results just show the text.
    store(field, std::string(text));
}

void Form::setByUser(int field, std::string_view text)
{
    const FieldInfo& f = info(field);
    if (f.kind == FieldKind::DropDown) {
        // Every typed change and every choice of an item runs the list's rule.
        store(field, std::string(text));
        runRule(field);
        return;
    }
    set(field, text);
}

Form::Form(const Form& other) : m_texts(other.m_texts), m_patterns(other.m_patterns) {}

Form& Form::operator=(const Form& other)
{
    if (this != &other) {
        m_texts = other.m_texts;
        m_patterns = other.m_patterns;
    }
    return *this;
}

void Form::store(int field, std::string text)
{
    m_texts[static_cast<std::size_t>(field)] = std::move(text);
    const std::string& stored = m_texts[static_cast<std::size_t>(field)];
    ++m_notifying;
    // By index, and each observer called through a copy: an observer may add
    // or remove observers (its own included) while it runs.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        if (!m_observers[i].second)
            continue;  // removed during this round
        const Observer observer = m_observers[i].second;
        observer(field, stored);
    }
    if (--m_notifying == 0)
        std::erase_if(m_observers, [](const auto& entry) { return !entry.second; });
}

void Form::runRule(int field)
{
    const FieldInfo& f = info(field);
    switch (f.rule) {
    case ChangeRule::None:
        return;
    case ChangeRule::BandReset:
        bandReset(*f.resetBand);
        return;
    case ChangeRule::FullReset:
        fullReset();
        return;
    case ChangeRule::FullResetAndFocalRatio:
        fullReset();
        focalRatioRule();
        return;
    }
}

void Form::bandReset(Band band)
{
    for (std::string_view name : bandResults(band))
        set(name, kPlaceholder);
    set(kTotalSeconds, kPlaceholder);
    set(kTotalMinutes, kPlaceholder);
}

void Form::fullReset()
{
    for (Band band : kAllBands)
        for (std::string_view name : bandResults(band))
            set(name, kPlaceholder);
    set(kTotalSeconds, kPlaceholder);
    set(kTotalMinutes, kPlaceholder);
}

void Form::focalRatioRule()
{
    static const int aperture = requireIndex("ComboBox1");
    static const int focal = requireIndex("focalecm");
    static const int ratio = requireIndex("focalratio");
    long double a = textToFloat(text(aperture));
    if (a > 0) {
        long double f = textToFloat(text(focal));
        a = textToFloat(text(aperture));
        // A tiny positive aperture can push the ratio out of range; that is
        // an overflow like any other, never an "INF" on the screen.
        set(ratio, formatFixed(checked::div(f, a), 1));
    } else {
        set(ratio, kPlaceholder);
    }
}

int Form::addObserver(Observer observer)
{
    int id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void Form::removeObserver(int id)
{
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if (it->first == id) {
            // While observers run, the entry is only emptied; the round that
            // is running removes it when it ends.
            if (m_notifying > 0)
                it->second = nullptr;
            else
                m_observers.erase(it);
            return;
        }
    }
}

}  // namespace yux3
