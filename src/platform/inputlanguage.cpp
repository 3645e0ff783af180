/*
 * Holds the active language and signals only real changes, after storing them.
 */
#include "platform/inputlanguage.h"

InputLanguage::InputLanguage(QObject *parent)
    : QObject(parent)
{
}

void InputLanguage::set(Language language)
{
    if (language == m_current)
        return;
    m_current = language;
    emit changed(m_current);
}
