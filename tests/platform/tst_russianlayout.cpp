// RussianLayout against xkbcommon, which knows the layouts on its own: the keymaps "us" and
// "ru" that X and Wayland build from the same rules. Every key of the Russian keymap that
// gives a printable character in both layouts, plain and with Shift (on the keypad: with Num
// Lock on, plain and with Shift), must translate from the one layout's character to the
// other's by its physical key, and keep a character that is already the wanted layout's.
// A character counts as typed on the keypad when its keysym is one of the keypad's, as the
// window system tells Qt. Without a physical key, a character is read as a key of the US
// layout.

#include "platform/russianlayout.h"

#include <QMap>
#include <QSet>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include <xkbcommon/xkbcommon-names.h>
#include <xkbcommon/xkbcommon.h>

namespace {
struct ContextDeleter
{
    void operator()(xkb_context *context) const { xkb_context_unref(context); }
};
struct KeymapDeleter
{
    void operator()(xkb_keymap *keymap) const { xkb_keymap_unref(keymap); }
};
struct StateDeleter
{
    void operator()(xkb_state *state) const { xkb_state_unref(state); }
};
using Context = std::unique_ptr<xkb_context, ContextDeleter>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;
using State = std::unique_ptr<xkb_state, StateDeleter>;

// The keymap of `layout` on a 105-key PC keyboard, as the evdev rules make it. Nothing is
// taken from the environment (XKB_DEFAULT_OPTIONS and the like), so every machine builds
// the same keymap.
Keymap keymapOf(xkb_context *context, const char *layout)
{
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    return Keymap(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// What a key types: its character, and whether the window system tells that it came from
// the keypad, as Qt does (Qt::KeypadModifier) for every keysym of the keypad's range.
struct Typed
{
    QChar ch;
    bool keypad;
};

// What a keysym types, or nothing when it gives no character that can be shown (Return,
// Tab, Escape, the navigation keys of the keypad).
std::optional<Typed> typedBy(xkb_keysym_t keysym)
{
    const char32_t ch = xkb_keysym_to_utf32(keysym);
    if (ch == 0 || ch > 0xFFFF || !QChar(static_cast<char16_t>(ch)).isPrint())
        return std::nullopt;
    return Typed{QChar(static_cast<char16_t>(ch)), keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9};
}

// What the key types at the shift level `level` (0 plain, 1 with Shift) of the first layout,
// where the level holds exactly one keysym.
std::optional<Typed> typedAtLevel(xkb_keymap *keymap, xkb_keycode_t key, xkb_level_index_t level)
{
    const xkb_keysym_t *syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) != 1)
        return std::nullopt;
    return typedBy(syms[0]);
}

// A keyboard in `keymap` with Num Lock on, and Shift held where `shift`.
State stateWithNumLock(xkb_keymap *keymap, bool shift)
{
    State state(xkb_state_new(keymap));
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
    const xkb_mod_index_t shiftMod = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    if (!state || numLock == XKB_MOD_INVALID || shiftMod == XKB_MOD_INVALID)
        qFatal("no keyboard state with Num Lock and Shift");
    const xkb_mod_mask_t depressed = shift ? 1u << shiftMod : 0;
    xkb_state_update_mask(state.get(), depressed, 0, 1u << numLock, 0, 0, 0);
    return state;
}

// One printable character of one key in both layouts.
struct KeyCharacter
{
    xkb_keycode_t keycode;
    QByteArray name;
    QString level; // as xkb counts it, from 1
    Typed us;
    Typed ru;
};

QString described(QChar ch)
{
    return QStringLiteral("'%1' U+%2").arg(ch, QString::number(ch.unicode(), 16).rightJustified(4, u'0').toUpper());
}

QString described(const Typed &typed)
{
    return described(typed.ch) + (typed.keypad ? QStringLiteral(" (keypad)") : QString());
}

QString described(const KeyCharacter &key)
{
    return QStringLiteral("%1 (keycode %2) %3: us %4, ru %5")
        .arg(QString::fromLatin1(key.name))
        .arg(key.keycode)
        .arg(key.level, described(key.us), described(key.ru));
}

// Every mismatch at once, so that one run shows every key the program gets wrong.
QByteArray listed(const QStringList &mismatches)
{
    return ("keys that translate wrongly:\n" + mismatches.join(QLatin1Char('\n'))).toUtf8();
}

struct Keyboards
{
    xkb_keymap *us;
    xkb_keymap *ru;
    std::vector<KeyCharacter> *found;
};

// Collects the characters of one key of the Russian keymap.
void collectKey(xkb_keymap *ru, xkb_keycode_t key, void *data)
{
    auto *keyboards = static_cast<Keyboards *>(data);
    const char *name = xkb_keymap_key_get_name(ru, key);
    if (!name)
        return;
    const QByteArray keyName(name);

    const auto add = [&](const QString &level, std::optional<Typed> us, std::optional<Typed> russian) {
        if (us && russian)
            keyboards->found->push_back({key, keyName, level, *us, *russian});
    };
    if (!keyName.startsWith("KP")) {
        for (xkb_level_index_t level = 0; level < 2; ++level)
            add(QStringLiteral("level %1").arg(level + 1), typedAtLevel(keyboards->us, key, level),
                typedAtLevel(ru, key, level));
        return;
    }
    // On the keypad Num Lock chooses the level: let the keyboard state tell which it is.
    for (const bool shift : {false, true}) {
        const State usState = stateWithNumLock(keyboards->us, shift);
        const State ruState = stateWithNumLock(ru, shift);
        const QString level = QStringLiteral("Num Lock%1, level %2")
                                  .arg(shift ? QStringLiteral(" + Shift") : QString())
                                  .arg(xkb_state_key_get_level(ruState.get(), key, 0) + 1);
        add(level, typedBy(xkb_state_key_get_one_sym(usState.get(), key)),
            typedBy(xkb_state_key_get_one_sym(ruState.get(), key)));
    }
}
} // namespace

class TestRussianLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKeyToRussianAsXkb();
    void everyKeyToUsAsXkb();
    void byCharacterAsTheUsKeyboard();

private:
    std::vector<KeyCharacter> m_keys;
};

void TestRussianLayout::initTestCase()
{
    const Context context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    QVERIFY(context);
    const Keymap us = keymapOf(context.get(), "us");
    const Keymap ru = keymapOf(context.get(), "ru");
    QVERIFY2(us && ru, "xkbcommon cannot build the us and ru keymaps (is xkb-data installed?)");

    Keyboards keyboards{us.get(), ru.get(), &m_keys};
    xkb_keymap_key_for_each(ru.get(), collectKey, &keyboards);

    // The oracle has the whole Russian alphabet, in both cases, or it checks too little.
    QSet<QChar> russian;
    for (const KeyCharacter &key : m_keys)
        russian.insert(key.ru.ch);
    for (char16_t letter = u'а'; letter <= u'я'; ++letter) {
        QVERIFY2(russian.contains(QChar(letter)), qPrintable(described(QChar(letter))));
        QVERIFY2(russian.contains(QChar(letter).toUpper()), qPrintable(described(QChar(letter).toUpper())));
    }
    QVERIFY(russian.contains(QChar(u'ё')) && russian.contains(QChar(u'Ё')));
}

void TestRussianLayout::everyKeyToRussianAsXkb()
{
    QStringList mismatches;
    for (const KeyCharacter &key : m_keys) {
        const QChar fromUs = RussianLayout::translate(key.us.ch, key.keycode, key.us.keypad, true);
        if (fromUs != key.ru.ch)
            mismatches << described(key) + "; the us character gave " + described(fromUs);
        // Typed on a Russian system layout already.
        const QChar kept = RussianLayout::translate(key.ru.ch, key.keycode, key.ru.keypad, true);
        if (kept != key.ru.ch)
            mismatches << described(key) + "; the ru character became " + described(kept);
    }
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());
}

void TestRussianLayout::everyKeyToUsAsXkb()
{
    QStringList mismatches;
    for (const KeyCharacter &key : m_keys) {
        const QChar fromRussian = RussianLayout::translate(key.ru.ch, key.keycode, key.ru.keypad, false);
        if (fromRussian != key.us.ch)
            mismatches << described(key) + "; the ru character gave " + described(fromRussian);
        // Typed on a US system layout already.
        const QChar kept = RussianLayout::translate(key.us.ch, key.keycode, key.us.keypad, false);
        if (kept != key.us.ch)
            mismatches << described(key) + "; the us character became " + described(kept);
    }
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());
}

void TestRussianLayout::byCharacterAsTheUsKeyboard()
{
    // Without a physical key, a character is read as the key of the US layout that types it
    // (on the keypad, as a key of the keypad): to Russian it becomes that key's Russian
    // character; to US, a character the US layout types stays, and one that only the Russian
    // layout types becomes the US character of its key. Characters whose keys disagree, such
    // as '<' of the comma key and of the extra key left of Z, are not checked here.
    using Typed = std::pair<QChar, bool>; // a character, and whether it came from the keypad
    QMap<Typed, QSet<QChar>> russianOf, usOf;
    QMap<Typed, const KeyCharacter *> keyOfUs, keyOfRussian;
    for (const KeyCharacter &key : m_keys) {
        russianOf[{key.us.ch, key.us.keypad}].insert(key.ru.ch);
        usOf[{key.ru.ch, key.ru.keypad}].insert(key.us.ch);
        keyOfUs.insert({key.us.ch, key.us.keypad}, &key);
        keyOfRussian.insert({key.ru.ch, key.ru.keypad}, &key);
    }

    QStringList mismatches;
    for (auto it = russianOf.cbegin(); it != russianOf.cend(); ++it) {
        if (it.value().size() != 1)
            continue;
        const auto [typed, keypad] = it.key();
        const QChar wanted = *it.value().cbegin();
        const QChar got = RussianLayout::translate(typed, std::nullopt, keypad, true);
        if (got != wanted)
            mismatches << described(*keyOfUs.value(it.key())) + "; the us character without a key gave "
                              + described(got);
    }
    for (auto it = usOf.cbegin(); it != usOf.cend(); ++it) {
        const auto [typed, keypad] = it.key();
        const bool usTypesIt = russianOf.contains(it.key());
        if (!usTypesIt && it.value().size() != 1)
            continue;
        const QChar wanted = usTypesIt ? typed : *it.value().cbegin();
        const QChar got = RussianLayout::translate(typed, std::nullopt, keypad, false);
        if (got != wanted)
            mismatches << described(*keyOfRussian.value(it.key())) + "; the ru character without a key gave "
                              + described(got) + ", not " + described(wanted);
    }
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());
}

QTEST_GUILESS_MAIN(TestRussianLayout)
#include "tst_russianlayout.moc"
