/*
 * Builds each record afresh from fixed texts through Fixture::untidyRecord, so a test can change
 * its copy without affecting later calls.
 */
#include "support/fourwords.h"

#include "support/dictfixture.h"

#include <string>

using Fixture::cp1251;

QByteArray FourWords::apple()
{
    return Fixture::untidyRecord("apple", cp1251("яблоко"), '\x10');
}

QByteArray FourWords::bird()
{
    return Fixture::untidyRecord("bird", cp1251("птица"), '\x11');
}

QByteArray FourWords::birdChanged()
{
    QByteArray record = bird();
    const std::string translation = cp1251("пташка");
    // The translation grows from 5 bytes to 6, so its last letter takes byte 57, which held
    // filler; the filler from byte 58 on stays.
    record[51] = static_cast<char>(translation.size());
    record.replace(52, qsizetype(translation.size()), translation.data(), qsizetype(translation.size()));
    return record;
}

QByteArray FourWords::cat()
{
    return Fixture::untidyRecord("cat", cp1251("кот"), '\x12');
}

QByteArray FourWords::dog()
{
    return Fixture::untidyRecord("dog", cp1251("собака"), '\x13');
}

QByteArray FourWords::records()
{
    return apple() + bird() + cat() + dog();
}
