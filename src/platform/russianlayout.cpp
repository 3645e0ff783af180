#include "platform/russianlayout.h"

namespace {
// One key: its X keycode, whether it is on the keypad, and what it gives, plain and with
// Shift, in the US layout and in the Russian one; 0 where it gives no character.
struct Key
{
    quint32 xkbCode;
    bool keypad;
    char16_t us[2];
    char16_t ru[2];
};

constexpr Key Keys[] = {
    {49, false, {u'`', u'~'}, {u'ё', u'Ё'}},
    {10, false, {u'1', u'!'}, {u'1', u'!'}},
    {11, false, {u'2', u'@'}, {u'2', u'"'}},
    {12, false, {u'3', u'#'}, {u'3', u'№'}},
    {13, false, {u'4', u'$'}, {u'4', u';'}},
    {14, false, {u'5', u'%'}, {u'5', u'%'}},
    {15, false, {u'6', u'^'}, {u'6', u':'}},
    {16, false, {u'7', u'&'}, {u'7', u'?'}},
    {17, false, {u'8', u'*'}, {u'8', u'*'}},
    {18, false, {u'9', u'('}, {u'9', u'('}},
    {19, false, {u'0', u')'}, {u'0', u')'}},
    {20, false, {u'-', u'_'}, {u'-', u'_'}},
    {21, false, {u'=', u'+'}, {u'=', u'+'}},

    {24, false, {u'q', u'Q'}, {u'й', u'Й'}},
    {25, false, {u'w', u'W'}, {u'ц', u'Ц'}},
    {26, false, {u'e', u'E'}, {u'у', u'У'}},
    {27, false, {u'r', u'R'}, {u'к', u'К'}},
    {28, false, {u't', u'T'}, {u'е', u'Е'}},
    {29, false, {u'y', u'Y'}, {u'н', u'Н'}},
    {30, false, {u'u', u'U'}, {u'г', u'Г'}},
    {31, false, {u'i', u'I'}, {u'ш', u'Ш'}},
    {32, false, {u'o', u'O'}, {u'щ', u'Щ'}},
    {33, false, {u'p', u'P'}, {u'з', u'З'}},
    {34, false, {u'[', u'{'}, {u'х', u'Х'}},
    {35, false, {u']', u'}'}, {u'ъ', u'Ъ'}},
    {51, false, {u'\\', u'|'}, {u'\\', u'/'}},

    {38, false, {u'a', u'A'}, {u'ф', u'Ф'}},
    {39, false, {u's', u'S'}, {u'ы', u'Ы'}},
    {40, false, {u'd', u'D'}, {u'в', u'В'}},
    {41, false, {u'f', u'F'}, {u'а', u'А'}},
    {42, false, {u'g', u'G'}, {u'п', u'П'}},
    {43, false, {u'h', u'H'}, {u'р', u'Р'}},
    {44, false, {u'j', u'J'}, {u'о', u'О'}},
    {45, false, {u'k', u'K'}, {u'л', u'Л'}},
    {46, false, {u'l', u'L'}, {u'д', u'Д'}},
    {47, false, {u';', u':'}, {u'ж', u'Ж'}},
    {48, false, {u'\'', u'"'}, {u'э', u'Э'}},

    {52, false, {u'z', u'Z'}, {u'я', u'Я'}},
    {53, false, {u'x', u'X'}, {u'ч', u'Ч'}},
    {54, false, {u'c', u'C'}, {u'с', u'С'}},
    {55, false, {u'v', u'V'}, {u'м', u'М'}},
    {56, false, {u'b', u'B'}, {u'и', u'И'}},
    {57, false, {u'n', u'N'}, {u'т', u'Т'}},
    {58, false, {u'm', u'M'}, {u'ь', u'Ь'}},
    {59, false, {u',', u'<'}, {u'б', u'Б'}},
    {60, false, {u'.', u'>'}, {u'ю', u'Ю'}},
    {61, false, {u'/', u'?'}, {u'.', u','}},

    // The extra key left of Z on 105-key keyboards. After the main keys, so that a `<` or `>`
    // taken by its character is read as the comma and full-stop key's.
    {94, false, {u'<', u'>'}, {u'/', u'|'}},
    // The keypad's decimal key, with Num Lock on.
    {91, true, {0, u'.'}, {0, u','}},
    // Keys of some keyboards that give the same sign in both layouts: the keypad's comma key
    // (a full stop in both) and the dollar key. Listed so that their signs are not read as
    // those of the main keys that carry them.
    {129, true, {u'.', u'.'}, {u'.', u'.'}},
    {442, false, {u'$', u'$'}, {u'$', u'$'}},
};

// 0 for the plain character of the pair, 1 for the shifted one, -1 for neither.
int levelOf(const char16_t (&pair)[2], QChar ch)
{
    if (ch.isNull())
        return -1;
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
} // namespace

QChar RussianLayout::translate(QChar typed, std::optional<quint32> xkbKeycode, bool keypad, bool toRussian)
{
    // By the physical key, when the character is one that key gives in either layout. A key
    // that gives something else (another system layout, a remapped key) is taken by its
    // character below.
    if (const Key *physical = xkbKeycode ? keyWithCode(*xkbKeycode) : nullptr; physical && physical->keypad == keypad) {
        const auto &wanted = toRussian ? physical->ru : physical->us;
        const auto &other = toRussian ? physical->us : physical->ru;
        if (levelOf(wanted, typed) >= 0)
            return typed;
        if (const int level = levelOf(other, typed); level >= 0 && wanted[level] != 0)
            return QChar(wanted[level]);
    }

    // By the character, read as a key of the US layout (on the keypad, of the keypad).
    if (toRussian) {
        for (const Key &key : Keys) {
            if (const int level = levelOf(key.us, typed); key.keypad == keypad && level >= 0)
                return QChar(key.ru[level]);
        }
        return typed;
    }
    // Only what the US layout cannot type is taken back from the Russian one: the digits
    // and signs they share stay as typed.
    for (const Key &key : Keys) {
        if (key.keypad == keypad && levelOf(key.us, typed) >= 0)
            return typed;
    }
    for (const Key &key : Keys) {
        if (const int level = levelOf(key.ru, typed); key.keypad == keypad && level >= 0)
            return QChar(key.us[level]);
    }
    return typed;
}
