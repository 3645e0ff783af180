#include "keyboardtranslator.h"

#include "keyboardlayouts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

namespace {
// One key of the main block: its X keycode and what it gives, plain and with Shift, in the
// US layout and in the standard Russian layout (Windows "00000419", XKB "ru").
struct Key
{
    quint32 xkbCode;
    char16_t us[2];
    char16_t ru[2];
};

constexpr Key Keys[] = {
    {49, {u'`', u'~'}, {u'ё', u'Ё'}},   {10, {u'1', u'!'}, {u'1', u'!'}},  {11, {u'2', u'@'}, {u'2', u'"'}},
    {12, {u'3', u'#'}, {u'3', u'№'}},   {13, {u'4', u'$'}, {u'4', u';'}},  {14, {u'5', u'%'}, {u'5', u'%'}},
    {15, {u'6', u'^'}, {u'6', u':'}},   {16, {u'7', u'&'}, {u'7', u'?'}},  {17, {u'8', u'*'}, {u'8', u'*'}},
    {18, {u'9', u'('}, {u'9', u'('}},   {19, {u'0', u')'}, {u'0', u')'}},  {20, {u'-', u'_'}, {u'-', u'_'}},
    {21, {u'=', u'+'}, {u'=', u'+'}},

    {24, {u'q', u'Q'}, {u'й', u'Й'}},   {25, {u'w', u'W'}, {u'ц', u'Ц'}},  {26, {u'e', u'E'}, {u'у', u'У'}},
    {27, {u'r', u'R'}, {u'к', u'К'}},   {28, {u't', u'T'}, {u'е', u'Е'}},  {29, {u'y', u'Y'}, {u'н', u'Н'}},
    {30, {u'u', u'U'}, {u'г', u'Г'}},   {31, {u'i', u'I'}, {u'ш', u'Ш'}},  {32, {u'o', u'O'}, {u'щ', u'Щ'}},
    {33, {u'p', u'P'}, {u'з', u'З'}},   {34, {u'[', u'{'}, {u'х', u'Х'}},  {35, {u']', u'}'}, {u'ъ', u'Ъ'}},
    {51, {u'\\', u'|'}, {u'\\', u'/'}},

    {38, {u'a', u'A'}, {u'ф', u'Ф'}},   {39, {u's', u'S'}, {u'ы', u'Ы'}},  {40, {u'd', u'D'}, {u'в', u'В'}},
    {41, {u'f', u'F'}, {u'а', u'А'}},   {42, {u'g', u'G'}, {u'п', u'П'}},  {43, {u'h', u'H'}, {u'р', u'Р'}},
    {44, {u'j', u'J'}, {u'о', u'О'}},   {45, {u'k', u'K'}, {u'л', u'Л'}},  {46, {u'l', u'L'}, {u'д', u'Д'}},
    {47, {u';', u':'}, {u'ж', u'Ж'}},   {48, {u'\'', u'"'}, {u'э', u'Э'}},

    {52, {u'z', u'Z'}, {u'я', u'Я'}},   {53, {u'x', u'X'}, {u'ч', u'Ч'}},  {54, {u'c', u'C'}, {u'с', u'С'}},
    {55, {u'v', u'V'}, {u'м', u'М'}},   {56, {u'b', u'B'}, {u'и', u'И'}},  {57, {u'n', u'N'}, {u'т', u'Т'}},
    {58, {u'm', u'M'}, {u'ь', u'Ь'}},   {59, {u',', u'<'}, {u'б', u'Б'}},  {60, {u'.', u'>'}, {u'ю', u'Ю'}},
    {61, {u'/', u'?'}, {u'.', u','}},
};

// 0 for the plain character of the pair, 1 for the shifted one, -1 for neither.
int levelOf(const char16_t (&pair)[2], QChar ch)
{
    if (ch == pair[0])
        return 0;
    if (ch == pair[1])
        return 1;
    return -1;
}

const Key *keyWithCode(quint32 code)
{
    for (const Key &key : Keys) {
        if (key.xkbCode == code)
            return &key;
    }
    return nullptr;
}

// What `typed` becomes with the program's layout: Russian when `russian`, else US English.
QChar translated(QChar typed, const Key *physical, bool russian)
{
    // By the physical key, when the character is one that key gives in either layout. A key
    // that gives something else (another system layout, a remapped key) is taken by its
    // character below.
    if (physical) {
        const auto &wanted = russian ? physical->ru : physical->us;
        const auto &other = russian ? physical->us : physical->ru;
        if (levelOf(wanted, typed) >= 0)
            return typed;
        if (const int level = levelOf(other, typed); level >= 0)
            return QChar(wanted[level]);
    }

    // By the character, read as a key of the US layout.
    if (russian) {
        for (const Key &key : Keys) {
            if (const int level = levelOf(key.us, typed); level >= 0)
                return QChar(key.ru[level]);
        }
        return typed;
    }
    // Only what the US layout cannot type is taken back from the Russian one: the digits
    // and signs they share stay as typed.
    for (const Key &key : Keys) {
        if (levelOf(key.us, typed) >= 0)
            return typed;
    }
    for (const Key &key : Keys) {
        if (const int level = levelOf(key.ru, typed); level >= 0)
            return QChar(key.us[level]);
    }
    return typed;
}

bool isTextBox(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object)
           || qobject_cast<const QTextEdit *>(object);
}

KeyboardTranslator::KeyCodes platformKeyCodes()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return KeyboardTranslator::KeyCodes::Xkb;
    return KeyboardTranslator::KeyCodes::None;
}
} // namespace

KeyboardTranslator::KeyboardTranslator(KeyboardLayouts &layouts, QObject *parent)
    : KeyboardTranslator(layouts, platformKeyCodes(), parent)
{
}

KeyboardTranslator::KeyboardTranslator(KeyboardLayouts &layouts, KeyCodes codes, QObject *parent)
    : QObject(parent)
    , m_layouts(layouts)
    , m_codes(codes)
{
}

bool KeyboardTranslator::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event != m_forwarded) {
        auto *key = static_cast<QKeyEvent *>(event);
        watchSwitchShortcut(key);
        if (event->type() == QEvent::KeyPress && isTextBox(watched))
            return translate(watched, key);
    } else if (event->type() == QEvent::InputMethod && event != m_forwarded && isTextBox(watched)) {
        return translateCommit(watched, static_cast<QInputMethodEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardTranslator::watchSwitchShortcut(const QKeyEvent *event)
{
    // A key event reaches the filter once for the window and again for each widget that it
    // is offered to; the steps below give the same result however often they see it.
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    const bool shift = key == Qt::Key_Shift;
    // With Shift held, X11 reports the left Alt key as Meta.
    const bool alt = key == Qt::Key_Alt || key == Qt::Key_Meta;
    if (event->type() == QEvent::KeyPress) {
        // Any other key makes the chord part of some other shortcut.
        m_switchArmed = (shift && event->modifiers().testFlag(Qt::AltModifier))
                        || (alt && event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    if (m_switchArmed && (shift || alt)) {
        m_switchArmed = false;
        switchKeyboardLayout(m_layouts, m_layouts.isRussian() ? KeyboardLayouts::UsEnglish : KeyboardLayouts::Russian,
                             1);
    }
}

bool KeyboardTranslator::translate(QObject *watched, QKeyEvent *event)
{
    if (event->text().size() != 1
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier)))
        return false;
    const QChar typed = event->text().front();
    const Key *physical = m_codes == KeyCodes::Xkb ? keyWithCode(event->nativeScanCode()) : nullptr;
    const QChar wanted = translated(typed, physical, m_layouts.isRussian());
    if (wanted == typed)
        return false;

    // The event's text cannot be changed, so the box gets a copy that carries the translated
    // character instead of the original.
    QKeyEvent replacement(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), QString(wanted), event->isAutoRepeat(),
                          event->count(), event->device());
    {
        const QScopedValueRollback<const QEvent *> forwarding(m_forwarded, &replacement);
        QCoreApplication::sendEvent(watched, &replacement);
    }
    // The copy has been offered to the box's parents already; the original goes no further.
    event->accept();
    return true;
}

bool KeyboardTranslator::translateCommit(QObject *watched, QInputMethodEvent *event)
{
    // An input method that hands over each typed character as a commit of its own (the
    // compose support, some layout engines) says nothing of the key: it is taken by its
    // character. Longer commits are words an input method built, and stay as they are.
    const QString commit = event->commitString();
    if (commit.size() != 1 || !event->preeditString().isEmpty() || event->replacementLength() != 0)
        return false;
    const QChar wanted = translated(commit.front(), nullptr, m_layouts.isRussian());
    if (wanted == commit.front())
        return false;

    QInputMethodEvent replacement(event->preeditString(), event->attributes());
    replacement.setCommitString(QString(wanted));
    {
        const QScopedValueRollback<const QEvent *> forwarding(m_forwarded, &replacement);
        QCoreApplication::sendEvent(watched, &replacement);
    }
    event->accept();
    return true;
}
