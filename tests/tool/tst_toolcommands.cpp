// tarlodict run as a process: usage errors and their exit codes, help, look-up in the word
// list's order, export to a file whole and never over one unasked nor over the dictionary
// itself by any name, export and import back
// into an empty folder for a file that holds every Windows-1251 character, UTF-8 refused with
// its line, the import summary, the dictionary folders, and check's findings.

#include "dict/dictentry.h"
#include "support/dictfixture.h"
#include "support/otherwriter.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Fixture::cp1251;

namespace {
// A file with every non-zero byte value in words and translations, a NUL, the fields' edges.
QByteArray everyCharacter()
{
    std::vector<Fixture::Record> records;
    // The starts are 1, 51, 101, 151, 201 and 251, so six records share the values 1 to 255
    // between their words: five words of 50 bytes and a last one of five, 251 to 255. No start is
    // 32, so no word begins with a space, which an import would skip.
    for (int from = 1; from < 256; from += 50) {
        std::string word, translation;
        for (int b = from; b < std::min(256, from + 50); ++b)
            word.push_back(static_cast<char>(b));
        // The sum modulo 255, raised by one, stays within 1 to 255, so these full 250-byte
        // translations hold no NUL. With from = 51 the values run from 53 to 255 at b = 203 and go
        // on with 1 at b = 204. Each translation misses five values, but the six miss different
        // ones, so together they hold them all.
        for (int b = 1; b < 251; ++b)
            translation.push_back(static_cast<char>((b + from) % 255 + 1));
        records.emplace_back(word, translation);
    }
    // The explicit lengths are needed: built from a plain literal, a std::string would stop at the
    // first NUL, leaving the word "nul" and an empty translation. The translation's four bytes are
    // a NUL, a carriage return, a line feed and a backslash, which a text format has to escape or
    // quote to bring back unchanged.
    records.emplace_back(std::string("nul\0", 4), std::string("\0\r\n\\", 4));
    records.emplace_back("empty", "");
    // Two records of one word, for which an import back must use --duplicates add. With "nul" and
    // "empty" they bring the file to ten records, the number that
    // exportThenImportIntoAnEmptyFolder expects to see added.
    records.emplace_back("cat", cp1251("кот"));
    records.emplace_back("cat", cp1251("кошка"));
    return Fixture::records(records);
}

// The words and translations of a file's records, as length-prefixed texts.
QByteArray textsOf(const QByteArray &file)
{
    QByteArray texts;
    // A record is 302 bytes: a length byte, 50 bytes of word, a length byte at offset 51 and 250
    // bytes of translation. The condition leaves out a last piece shorter than a record, so stray
    // bytes take no part in a comparison.
    for (qsizetype at = 0; at + 302 <= file.size(); at += 302) {
        // The length byte is copied along with its text, so that "ab" and "c" cannot be taken for
        // "a" and "bc". What lies in the field after the text is left out, which lets two files
        // compare equal that differ just in those unused bytes. The cast to uchar keeps a byte
        // such as 0xFF from being read as -1.
        texts += file.mid(at, 1 + std::min(50, int(uchar(file[at]))));
        texts += file.mid(at + 51, 1 + std::min(250, int(uchar(file[at + 51]))));
    }
    return texts;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table of
// rows that the slot of the same name without the ending reads with QFETCH. The exit codes
// expected throughout are 0 for done or found, 1 for nothing found, nothing changed or something
// to report, 2 for wrong usage or a failure, and 75 for a dictionary another program keeps busy. A
// failed QCOMPARE or QVERIFY returns from its function at once, so clean-up that must happen has
// to come before it.
class TestToolCommands : public QObject
{
    Q_OBJECT

private slots:
    void busyDictionary_data();
    void busyDictionary();
    void usageErrors_data();
    void usageErrors();
    void help_data();
    void help();
    void lookup_data();
    void lookup();
    void translationIsTheWholeArticle_data();
    void translationIsTheWholeArticle();
    void lookupOfAMissingDictionary();
    void exportAnkiNamesItsDeck();
    void exportWritesArticles_data();
    void exportWritesArticles();
    void exportNotInASource_data();
    void exportNotInASource();
    void exportToFile_data();
    void exportToFile();
    void outputIntoAPipe_data();
    void outputIntoAPipe();
    void exportNeverOverItsDictionary_data();
    void exportNeverOverItsDictionary();
    void exportThenImportIntoAnEmptyFolder_data();
    void exportThenImportIntoAnEmptyFolder();
    void importRefusesInvalidUtf8WithItsLine();
    void importSummaryAndDryRun();
    void importFromAnotherDicDat();
    void importOfADamagedDicDat_data();
    void importOfADamagedDicDat();
    void replaceReachesEveryRecordOfTheWord();
    void importReport();
    void importTellsWhatTheReaderLeftOut_data();
    void importTellsWhatTheReaderLeftOut();
    void dryRunOnlyReads_data();
    void dryRunOnlyReads();
    void importReportRefusals_data();
    void importReportRefusals();
    void userDictionaryFolder();
    void check_data();
    void check();
    void checkNamesALeftover();
    void dictionaryThatIsAFolder_data();
    void dictionaryThatIsAFolder();
    void editAndSearch_data();
    void editAndSearch();
    void commandsOnAMissingDictionary_data();
    void commandsOnAMissingDictionary();
    void suggestionsNearestFirstThenInListOrder_data();
    void suggestionsNearestFirstThenInListOrder();
    void aFileOfNulsSuggestsNothing();
    void aWordOrItsNeighboursAcrossAWholeFile_data();
    void aWordOrItsNeighboursAcrossAWholeFile();
    void aSearchThatMostRecordsMatch_data();
    void aSearchThatMostRecordsMatch();
    void concurrentAddsStoreTheWordOnce();
    void exportForReadersReadBack_data();
    void exportForReadersReadBack();
    void quietSaysNothingButFailures_data();
    void quietSaysNothingButFailures();
    void readingCommandsFromStandardInput_data();
    void readingCommandsFromStandardInput();
    void importFromStandardInput_data();
    void importFromStandardInput();
    void syncConflictCopyMerged_data();
    void syncConflictCopyMerged();
    void outputIntoDescriptors_data();
    void outputIntoDescriptors();
    void lookupAnswersEachLineAsItComes();
    void linesOfStandardInput_data();
    void linesOfStandardInput();
    void exportTellsWhatItLeavesOut_data();
    void exportTellsWhatItLeavesOut();
    void whereTheWordsGo_data();
    void whereTheWordsGo();
    void missingFoldersNamed_data();
    void missingFoldersNamed();
    void closedOutputTold_data();
    void closedOutputTold();
};

void TestToolCommands::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Messages are given without their line end; usageErrors() adds it before it compares. A row
    // therefore checks the whole of standard error, and a second line of output would fail it.
    const auto row = [](const char *name, QStringList arguments, const char *message) {
        QTest::newRow(name) << arguments << QString::fromUtf8(message);
    };
    row("no command", {},
        "tarlodict: missing COMMAND (lookup, search, add, change, delete, export, import, check or help); see "
        "'tarlodict --help'");
    row("unknown command", {"frobnicate"}, "tarlodict: unknown command 'frobnicate'; see 'tarlodict --help'");
    row("unknown tool option", {"--frob", "check"}, "tarlodict: unknown option 'frob'");
    row("unknown command option", {"export", "--colour"}, "tarlodict: export: unknown option 'colour'");
    row("unknown short option", {"lookup", "-x", "dog"}, "tarlodict: lookup: unknown option 'x'");
    row("option value missing", {"export", "--format"}, "tarlodict: export: missing value after '--format'");
    row("lookup without prefix", {"lookup"}, "tarlodict: lookup: missing PREFIX");
    row("lookup an empty word", {"lookup", "--translation", ""}, "tarlodict: lookup: the word is empty");
    row("lookup an empty prefix", {"lookup", "a", ""}, "tarlodict: lookup: the prefix is empty");
    // PREFIX and --translation WORD are two ways to name what is looked up, so together they are
    // refused instead of one being ignored.
    row("lookup prefix and word", {"lookup", "a", "--translation", "b"},
        "tarlodict: lookup: give either PREFIX or --translation WORD");
    row("import without file", {"import"}, "tarlodict: import: missing FILE");
    // Each command's arguments are counted before anything else of it is read: its options'
    // values, its dictionary.
    row("search without text", {"search"}, "tarlodict: search: missing TEXT");
    row("search of two texts", {"search", "big", "cat"},
        "tarlodict: search: one TEXT only (quote a text that holds spaces)");
    row("delete of two words", {"delete", "big", "cat"},
        "tarlodict: delete: one WORD only (quote a text that holds spaces)");
    row("import of two files", {"import", "a.tsv", "b.tsv"},
        "tarlodict: import: one FILE only (quote a text that holds spaces)");
    row("add without arguments", {"add"}, "tarlodict: add: give WORD and TRANSLATION");
    row("add with a translation of two words", {"add", "owl", "сова", "полярная"},
        "tarlodict: add: one WORD and one TRANSLATION (quote a text that holds spaces)");
    // Two things are wrong here, the missing translation and the unknown policy "merge". The
    // expected message names the missing translation, which pins down the order of the checks; the
    // same policy with a full set of arguments is told by a row of editAndSearch_data.
    row("add counted before its policy", {"add", "--duplicates", "merge", "owl"},
        "tarlodict: add: give WORD and TRANSLATION");
    row("change without a translation", {"change", "cat"}, "tarlodict: change: give WORD and TRANSLATION");
    row("change with a translation of two words", {"change", "cat", "большой", "кот"},
        "tarlodict: change: one WORD and one TRANSLATION (quote a text that holds spaces)");
    row("check with an argument", {"check", "Dic.dat"}, "tarlodict: check: unexpected argument 'Dic.dat'");
    // As with add above, an unknown format stands beside the extra arguments, and the first extra
    // argument is what gets told. The next export row has the same format without the arguments
    // and gets the message about the format.
    row("export with arguments", {"export", "a.tsv", "b.tsv", "--format", "xml"},
        "tarlodict: export: unexpected argument 'a.tsv'");
    row("help of two commands", {"help", "add", "change"},
        "tarlodict: help: one COMMAND only (quote a text that holds spaces)");
    // After "--" nothing is an option any more, so "--first" counts as a second word and the
    // delete is refused. Read as an option it would have made this a valid command.
    row("arguments after --", {"delete", "--", "cat", "--first"},
        "tarlodict: delete: one WORD only (quote a text that holds spaces)");
    row("unknown export format", {"export", "--format", "xml"},
        "tarlodict: export: unknown format 'xml' (tsv, csv, json, anki, dictd or stardict)");
    row("unknown import format", {"import", "a.tsv", "--format", "xml"},
        "tarlodict: import: unknown format 'xml' (tsv, csv, json, dictd, stardict or dicdat)");
    row("format not from name", {"import", "words.xyz"},
        "tarlodict: import: cannot tell the format of words.xyz from its name; give --format");
    row("unknown policy", {"import", "a.tsv", "--duplicates", "merge"},
        "tarlodict: import: unknown duplicates policy 'merge' (skip, replace, add or keep)");
    row("folder that cannot be entered", {"--dictionary-folder", "no/such/folder", "check"},
        "tarlodict: the dictionary folder no/such/folder does not exist");
    // The file "plain" is written by usageErrors() before each run. The message tells a file in
    // the folder's place apart from a folder that does not exist, which the row above covers.
    row("folder that is a file", {"check", "--dictionary-folder", "plain"},
        "tarlodict: cannot enter the dictionary folder plain: it is a file, not a folder");
    row("two places", {"--user-dictionary", "check", "--dictionary-folder", "."},
        "tarlodict: --dictionary-folder and --user-dictionary cannot be given together");
    // The word after help is checked like a command, but the message lacks the hint to see --help
    // that an unknown command itself gets.
    row("help of an unknown command", {"help", "frob"}, "tarlodict: unknown command 'frob'");
    row("missing input", {"import", "missing.tsv"}, "tarlodict: missing.tsv: File not found");
    row("missing dictionary", {"export"}, "tarlodict: Dic.dat: File not found");
    row("stardict to standard output", {"export", "--format", "stardict"},
        "tarlodict: export: the stardict format writes several files: name the first with -o NAME.ifo");
    row("stardict named by another file", {"export", "--format", "stardict", "-o", "words.idx"},
        "tarlodict: export: the stardict format writes several files: name the first with -o NAME.ifo");
    // The name has the right ending but nothing before it, so there is no NAME to build the other
    // files' names from. The folder "out" does not exist either; the message about the name comes
    // first.
    row("dictd without a name", {"export", "--format", "dictd", "-o", "out/.index"},
        "tarlodict: export: the dictd format writes several files: name the first with -o NAME.index");
    // The format is otherwise told by the file name's ending, which standard input does not have.
    // The row after it shows that giving --format is not enough for a format made of several
    // files.
    row("standard input without a format", {"import", "-"},
        "tarlodict: import: standard input (-) has no name to tell its format by; give --format");
    row("standard input of a format of files", {"import", "-", "--format", "stardict"},
        "tarlodict: import: stardict is read from its files, not from standard input");
    // An Anki export writes the deck's name on a header line of its own, "#deck:NAME", so a line
    // break in the name would end that line early and start another one.
    row("anki deck of two lines", {"export", "--format", "anki", "--deck", "a\nb"},
        "tarlodict: export: --deck takes a name of one line, not 'a\nb'");
}

void TestToolCommands::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    ScratchDir dir;
    // The first argument is the content and the second the name. Where the name is left out, as in
    // most tests here, the file is the folder's Dic.dat.
    Fixture::writeFile("x", "plain");
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(QString::fromUtf8(run.err), message + u'\n');
    QCOMPARE(run.out, QByteArray());
    // No Dic.dat was there before the run, so this shows that a command refused for its usage did
    // not create one on the way to the error.
    QVERIFY(!Fixture::exists());
}

void TestToolCommands::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    // Both "--help" and "help" alone must open with this line, while "help import" and "import
    // --help" open with the usage of that command. The four rows together hold the two ways of
    // asking to one answer.
    const QString tool =
        QStringLiteral("Usage: tarlodict [--dictionary-folder DIR | --user-dictionary] COMMAND [options]");
    QTest::newRow("--help") << QStringList{"--help"} << tool;
    QTest::newRow("help") << QStringList{"help"} << tool;
    QTest::newRow("help import") << QStringList{"help", "import"}
                                 << QStringLiteral("Usage: tarlodict import FILE [options]");
    QTest::newRow("import --help") << QStringList{"import", "--help"}
                                   << QStringLiteral("Usage: tarlodict import FILE [options]");
    QTest::newRow("lookup -h") << QStringList{"lookup", "-h"}
                               << QStringLiteral("Usage: tarlodict lookup PREFIX... [options]");
    QTest::newRow("export --help") << QStringList{"export", "--help"}
                                   << QStringLiteral("Usage: tarlodict export [options]");
    QTest::newRow("check --help") << QStringList{"check", "--help"}
                                  << QStringLiteral("Usage: tarlodict check [options]");
    QTest::newRow("--version") << QStringList{"--version"} << QStringLiteral("tarlodict 1.0");
}

void TestToolCommands::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    ScratchDir dir;
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    // Section 0 to 0 is the text before the first line break. Only that line is compared, so the
    // rest of a help text can be reworded without touching this test.
    QCOMPARE(QString::fromUtf8(run.out).section(u'\n', 0, 0), firstLine);
    QCOMPARE(run.err, QByteArray());
}

void TestToolCommands::lookup_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    // The words as the window lists them, case aside; the translation of the last "cat".
    const auto row = [](const char *name, QStringList arguments, int exitCode, const char *output,
                        const char *errors = "") {
        QTest::newRow(name) << arguments << exitCode << QString::fromUtf8(output) << QString::fromUtf8(errors);
    };
    // "Cats" is missing from the answer because a prefix is matched with its case, while the order
    // of the list takes no account of case: "caZ" comes after "catalog". The word "ca" itself is
    // stored, but with an empty translation, so no blank line and no translation follow.
    row("prefix", {"lookup", "ca"}, 0, "ca\ncat\ncat\ncatalog\ncaZ\n");
    // A blank line parts the list from the translation. Of the two records of "cat" the later one
    // supplies it, and its stored carriage return and line feed come out as a plain line feed.
    row("exact match", {"lookup", "cat"}, 0, "cat\ncat\ncatalog\n\nкошка\nкот\n");
    row("exact match, empty translation", {"lookup", "caZ"}, 0, "caZ\n");
    // No stored word is "C", with or without case, so the text is taken as a prefix. The next row
    // differs in that "Ca" equals the stored "ca" but for case, and then that word is the answer,
    // told on standard error, and "Cats" is not listed.
    row("prefix is case-sensitive", {"lookup", "C"}, 0, "Cats\n");
    // No stored word equals the text: the word it reaches case aside is the answer, not the
    // words that begin with it.
    row("a capital reaches the word case aside", {"lookup", "Ca"}, 0, "ca\n", "Ca: ca\n");
    // A miss suggests the words near it.
    row("nothing matches", {"lookup", "dog"}, 1, "", "perhaps: dig\n");
    row("nothing matches, no suggestions", {"lookup", "dog", "--no-suggestions"}, 1, "");
    row("nothing near", {"lookup", "zebra"}, 1, "");
    row("translation only", {"lookup", "--translation", "cat"}, 0, "кошка\nкот\n");
    // The word is stored, yet the exit code is 1, because with --translation there is nothing to
    // print. No suggestions are made either, since the word was found.
    row("translation of a word without one", {"lookup", "--translation", "ca"}, 1, "");
    // "cata" begins the stored "catalog" but is no stored word. With --translation a prefix is not
    // enough, so nothing is printed and the exit code is 1; unlike "cta" below, it gets no
    // suggestions.
    row("translation of a prefix only", {"lookup", "--translation", "cata"}, 1, "");
    // "ca" is one edit away by leaving out the t, and "cat" is one edit away by swapping two
    // letters. "Cats" and "caZ" need two edits and follow. Words equally near that share as much
    // of the start come in the list's order, here "ca" before "cat".
    row("translation of a miss", {"lookup", "--translation", "cta"}, 1, "", "perhaps: ca, cat, Cats, caZ\n");
    // The translation stored is one byte, 0xA0, the no-break space of Windows-1251. It counts as a
    // translation and is printed unchanged, not trimmed away as blank.
    row("cyrillic prefix", {"lookup", "ёжик"}, 0, "ёжик\n\n\u00a0\n");
    row("a word with a line break", {"lookup", "odd"}, 0, "odd\uFFFDword\n");
    // Case aside: every word that begins with the prefix; the translation of the word as
    // given, else of the last word equal to it but for case.
    row("ignoring case", {"lookup", "-i", "CA"}, 0, "ca\ncat\ncat\ncatalog\nCats\ncaZ\n");
    // With case put aside the list grows by "Cats", but the translation still comes from the word
    // exactly as typed, the last "cat". The next row types "CATS", which is not stored in that
    // form, and gets the translation of "Cats".
    row("ignoring case, the exact word's translation", {"lookup", "--ignore-case", "cat"}, 0,
        "cat\ncat\ncatalog\nCats\n\nкошка\nкот\n");
    row("ignoring case, the last equal word's translation", {"lookup", "-i", "CATS"}, 0, "Cats\n\nmany\n");
    // Both cases are crossed here at once: capitals are matched with small letters, and Е with ё.
    // "ЕЖ" is only a prefix of "ёжик", so no translation follows.
    row("ignoring case, Cyrillic capitals and Ё", {"lookup", "-i", "ЕЖ"}, 0, "ёжик\n");
    row("ignoring case, translation only", {"lookup", "-i", "--translation", "CATALOG"}, 0, "list\n");
    // "dig" is one inserted letter away. "ca" is two replacements away, the furthest that is still
    // suggested, and "cat" would need three edits.
    row("ignoring case, a miss", {"lookup", "-i", "dg"}, 1, "", "perhaps: dig, ca\n");
    // Several prefixes, in one reading of the file: each answer under its prefix, no
    // suggestions; exit 1 only when none is found.
    row("several prefixes", {"lookup", "cat", "dig", "dog"}, 0,
        "==> cat <==\ncat\ncat\ncatalog\n\nкошка\nкот\n\n==> dig <==\ndig\n\nx\n\n==> dog <==\n");
    // Answers follow the order of the arguments, not that of the word list, and a word such as
    // "catalog" appears under each prefix it begins with.
    row("several prefixes, one within another", {"lookup", "cata", "ca"}, 0,
        "==> cata <==\ncatalog\n\n==> ca <==\nca\ncat\ncat\ncatalog\ncaZ\n");
    row("several prefixes, none found", {"lookup", "dog", "zebra"}, 1, "==> dog <==\n\n==> zebra <==\n");
    row("several prefixes, case aside", {"lookup", "-i", "CATS", "DIG"}, 0,
        "==> CATS <==\nCats\n\nmany\n\n==> DIG <==\ndig\n\nx\n");
    // "words" lists all that begin with the query, while "found" names the stored word the
    // translation was taken from and "by" how it was reached: "word" for the text as given. For
    // "dog" all three are null, and one hit among the queries is enough for exit code 0.
    row("json", {"lookup", "--json", "cat", "dog"}, 0,
        "{\"query\": \"cat\", \"words\": [\"cat\", \"cat\", \"catalog\"], \"translation\": \"кошка\\nкот\", "
        "\"found\": \"cat\", \"by\": \"word\"}\n"
        "{\"query\": \"dog\", \"words\": [], \"translation\": null, \"found\": null, \"by\": null}\n");
    // "ca" has an empty translation, so "translation" is null although "found" is set. "odd" is
    // the other way round: a word begins with it, but none equals it, so "found" is null although
    // "words" has an entry.
    row("json, a prefix without a translation and a word with a line break", {"lookup", "--json", "ca", "odd"}, 0,
        "{\"query\": \"ca\", \"words\": [\"ca\", \"cat\", \"cat\", \"catalog\", \"caZ\"], \"translation\": null, "
        "\"found\": \"ca\", \"by\": \"word\"}\n"
        "{\"query\": \"odd\", \"words\": [\"odd\uFFFDword\"], \"translation\": null, \"found\": null, "
        "\"by\": null}\n");
    row("json, a miss suggests nothing", {"lookup", "--json", "dg"}, 1,
        "{\"query\": \"dg\", \"words\": [], \"translation\": null, \"found\": null, \"by\": null}\n");
}

void TestToolCommands::lookup()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    ScratchDir dir;
    // The records are deliberately out of alphabetical order, and the two "cat" stand apart with
    // different translations, so a look-up that printed the file's order or took the first record
    // would fail. The five bytes after the last record show that a torn end does not disturb
    // reading.
    Fixture::writeFile(Fixture::records({{"catalog", "list"},
                                         {"cat", cp1251("кот")},
                                         {"Cats", "many"},
                                         {"caZ", ""},
                                         {"ca", ""},
                                         {"cat", cp1251("кошка\r\nкот")},
                                         {"dig", "x"},
                                         {cp1251("ёжик"), "\xa0"},
                                         {"odd\nword", "y"}})
                       + "stray");
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.out), output);
    QCOMPARE(QString::fromUtf8(run.err), errors);
}

void TestToolCommands::translationIsTheWholeArticle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const auto row = [](const char *name, QStringList arguments, const char *output) {
        QTest::newRow(name) << arguments << QString::fromUtf8(output);
    };
    // The last "go" and the parts right after it; a part cut inside a sentence goes on with a space.
    row("the last record and its parts, in order", {"lookup", "--translation", "go"},
        "1) идти, ходить\n2) ехать, ехать быстро\n3) уходить\n");
    // Without --translation the words are listed and just the one record's text is shown. Both
    // records named "go (02)" appear in the list, because as words they are stored twice, while
    // the translation is that of the last "go".
    row("the window's look-up shows the record alone", {"lookup", "go"},
        "go\ngo\ngo (02)\ngo (02)\ngo (03)\ngo (04)\ngo (05)\ngo on\n\n1) идти, ходить\n");
    // A text that names a part is looked up as the word it is, so its neighbours are not joined to
    // it. Again the last of the two records "go (02)" is taken, and its text ends in the comma
    // where it was cut.
    row("a part typed is that part", {"lookup", "--translation", "go (02)"}, "2) ехать,\n");
    row("a record without parts", {"lookup", "--translation", "go on"}, "продолжать\n");
    // "GOT" reaches "Got" with case aside, and the parts are then looked for under the word that
    // was found, "Got (02)". The part begins with "2)", so it starts a line.
    row("case aside, the parts of the record found", {"lookup", "-i", "--translation", "GOT"}, "получил\n2) достал\n");
    // "words" still lists the plain prefix matches, "go (05)" and "go on" among them. Only
    // "translation" changes with the option: it holds the joined article here and the single
    // record in the next row.
    row("json: the whole article too", {"lookup", "--json", "--translation", "go"},
        "{\"query\": \"go\", \"words\": [\"go\", \"go\", \"go (02)\", \"go (02)\", \"go (03)\", \"go (04)\", "
        "\"go (05)\", \"go on\"], \"translation\": \"1) идти, ходить\\n2) ехать, ехать быстро\\n3) уходить\", "
        "\"found\": \"go\", \"by\": \"word\"}\n");
    row("json without --translation: the record, as the plain look-up", {"lookup", "--json", "go"},
        "{\"query\": \"go\", \"words\": [\"go\", \"go\", \"go (02)\", \"go (02)\", \"go (03)\", \"go (04)\", "
        "\"go (05)\", \"go on\"], \"translation\": \"1) идти, ходить\", \"found\": \"go\", \"by\": \"word\"}\n");
    // A part that begins with a homonym's numeral, a sense or a WordNet sense begins a line; an
    // English "I", a word and a number inside a sentence go on it.
    row("line starts and sentences that go on", {"lookup", "--translation", "be"},
        "быть;\nII\n1. суть;\nа) есть I am here я здесь 1:3 счёт\nn 2: state\nV n. пятый\n");
}

void TestToolCommands::translationIsTheWholeArticle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    ScratchDir dir;
    // The first "go" and its part must not appear in an article that starts from the last "go".
    // "go on" ends that article, so "go (05)" behind it is not joined although its number would
    // fit. The eight records of "be" are one article, whose texts begin in turn with what does and
    // what does not start a new line.
    Fixture::writeFile(Fixture::records({{"go", cp1251("I: идти")},
                                         {"go (02)", cp1251("I: ехать")},
                                         {"go", cp1251("1) идти, ходить")},
                                         {"go (02)", cp1251("2) ехать,")},
                                         {"go (03)", cp1251("ехать быстро")},
                                         {"go (04)", cp1251("3) уходить")},
                                         {"go on", cp1251("продолжать")},
                                         {"go (05)", cp1251("не часть")},
                                         {"Got", cp1251("получил")},
                                         {"Got (02)", cp1251("2) достал")},
                                         {"be", cp1251("быть;")},
                                         {"be (02)", cp1251("II")},
                                         {"be (03)", cp1251("1. суть;")},
                                         {"be (04)", cp1251("а) есть")},
                                         {"be (05)", cp1251("I am here я здесь")},
                                         {"be (06)", cp1251("1:3 счёт")},
                                         {"be (07)", cp1251("n 2: state")},
                                         {"be (08)", cp1251("V n. пятый")}}));
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), output);
}

void TestToolCommands::lookupOfAMissingDictionary()
{
    // The folder is empty at first: a look-up tells the missing file with exit code 2 and must not
    // create one. The rest of the test then writes a dictionary and looks at texts that
    // Windows-1251 cannot hold.
    ScratchDir dir;
    const ToolRun run = runTool({"lookup", "cat"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("tarlodict: Dic.dat: File not found\n"));
    QVERIFY(!Fixture::exists());
    // A prefix is folded as add folds a word; one the file still cannot hold finds nothing.
    Fixture::writeFile(Fixture::records({{"cafe", "x"}}));
    // Windows-1251 has no é, so the word is changed to "cafe" before it is searched for, and the
    // answer prints the stored form.
    const ToolRun folded = runTool({"lookup", "café"});
    QCOMPARE(folded.exitCode, 0);
    QCOMPARE(folded.out, QByteArray("cafe\n\nx\n"));
    // For this character there is no plain form to fold to. That is reported as a search without
    // result, exit code 1, not as wrong usage, since no stored word could match it.
    const ToolRun unencodable = runTool({"lookup", "caf中"});
    QCOMPARE(unencodable.exitCode, 1);
    QCOMPARE(unencodable.out, QByteArray());
    QCOMPARE(unencodable.err,
             QByteArray("tarlodict: lookup: \"caf中\" holds a character the dictionary cannot store: nothing found\n"));
}

void TestToolCommands::exportToFile_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("new file") << QStringList{} << false << 0 << true;
    QTest::newRow("existing file kept") << QStringList{} << true << 2 << false;
    QTest::newRow("existing file with --force") << QStringList{"--force"} << true << 0 << true;
    // With "-" no file is written, so the last column has no bearing on this row: exportToFile()
    // returns before it looks at it.
    QTest::newRow("- is standard output") << QStringList{"-o", "-"} << false << 0 << false;
}

void TestToolCommands::exportAnkiNamesItsDeck()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    // The deck and the note type replace the default names TarloDictionary and Basic in the header
    // lines, which the rows of exportWritesArticles_data show. The note type's spaces and brackets
    // go in as they are.
    const ToolRun run =
        runTool({"export", "--format", "anki", "--deck", "Слова", "--note-type", "Basic (and reversed card)"});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray("#separator:tab\n#html:true\n#notetype:Basic (and reversed card)\n#deck:Слова\n"
                                 "#columns:Front\tBack\ncat\tкот\n"));
}

namespace {
// A dictionary's article of "go" in three records, the user's own "go" behind it, and a word
// of the user's that looks like a part but follows no article of its word.
QByteArray articlesFile()
{
    // "go" and its two parts stand together and make one article. The later "go" comes after
    // "cat", so it is an article of its own, and "dog (02)" follows a record of "go", not of
    // "dog", so it remains a word with that odd name.
    return Fixture::records({{"go", cp1251("1) идти, ходить")},
                             {"go (02)", cp1251("2) ехать,")},
                             {"go (03)", cp1251("ехать быстро")},
                             {"cat", cp1251("кот")},
                             {"go", cp1251("мой")},
                             {"dog (02)", cp1251("пёс")}});
}
} // namespace

void TestToolCommands::exportWritesArticles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");
    // Six records give four cards. The second part begins with a sense number, so it starts a
    // line, written as <br>; the third goes on with the sentence after the comma and is joined by
    // a space. The two tags become one header line, in the order given.
    QTest::newRow("anki: a card an article, two articles of one word two cards, a tag")
        << QStringList{"--format", "anki", "--tag", "mine", "--tag", "verbs"}
        << QByteArray("#separator:tab\n#html:true\n#notetype:Basic\n#deck:TarloDictionary\n#tags:mine verbs\n"
                      "#columns:Front\tBack\ngo\t1) идти, ходить<br>2) ехать, ехать быстро\ncat\tкот\ngo\tмой\n"
                      "dog (02)\tпёс\n");
    // The same file as tab-separated text gives six lines, one for each record, with the part
    // numbers left in the words. An import can therefore rebuild the records as they were.
    QTest::newRow("tsv keeps records") << QStringList{}
                                       << QByteArray("go\t1) идти, ходить\ngo (02)\t2) ехать,\ngo (03)\tехать быстро\n"
                                                     "cat\tкот\ngo\tмой\ndog (02)\tпёс\n");
}

// The formats that readers show entries of write an entry an article, a record and the parts
// that follow it joined as lookup --translation joins them; the others keep records.
void TestToolCommands::exportWritesArticles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    ScratchDir dir;
    Fixture::writeFile(articlesFile());
    const ToolRun run = runTool(QStringList{"export"} + arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
}

void TestToolCommands::exportNotInASource_data()
{
    QTest::addColumn<QByteArray>("dictionary"); // as tsv, imported with --duplicates add
    QTest::addColumn<QStringList>("sources");   // tsv files: name, content, name, content...
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");
    // The source's "long" is stored as an article of two records.
    const QByteArray longSenses = "1) " + QByteArray(200, 'a') + "\\r\\n2) " + QByteArray(100, 'b');
    // In the text the line break is written out as backslash letters, which the import reads as
    // two bytes. The long translation is then 3 + 200 + 2 + 3 + 100 = 308 bytes, more than the 250
    // of a record, so it is stored as "long" and "long (02)", cut before the second sense.
    const QByteArray dictionary = "cat\tкот\nlong\t" + longSenses + "\ndog\tпёс\ncat\tмой кот\nowl\tсова\n";
    // The user's second "cat" stays, since word and translation are compared together and "мой
    // кот" is not in the source. "long" is recognised as the source's although the dictionary
    // holds it in two records and the source in one line.
    QTest::newRow("only the words the source did not write")
        << dictionary << QStringList{"src.tsv", "cat\tкот\nlong\t" + longSenses + "\ndog\tпёс\n"}
        << QStringList{"--format", "tsv"} << QByteArray("cat\tмой кот\nowl\tсова\n");
    // Here the source's second sense is just "b", so the article as a whole differs and is
    // exported whole, its unchanged first sense included. "dog" and "owl" are exported because
    // this source does not hold them at all.
    QTest::newRow("an article the user changed a part of is the user's")
        << dictionary << QStringList{"src.tsv", "cat\tкот\nlong\t1) " + QByteArray(200, 'a') + "\\r\\n2) b\n"}
        << QStringList{"--format", "anki"}
        << QByteArray("#separator:tab\n#html:true\n#notetype:Basic\n#deck:TarloDictionary\n#columns:Front\tBack\n"
                      "long\t1) "
                      + QByteArray(200, 'a') + "<br>2) " + QByteArray(100, 'b')
                      + "\ndog\tпёс\ncat\tмой кот\nowl\tсова\n");
    // What any of the sources holds is left out, and the sources may differ in format, each told
    // by its name's ending. The expected first line takes 203 bytes of the long text, "1) " and
    // 200 letters, which is where the import cut it.
    QTest::newRow("several sources") << dictionary
                                     << QStringList{"a.tsv", "cat\tкот\n", "b.csv", "dog,пёс\r\nowl,сова\r\n"}
                                     << QStringList{"--format", "tsv"}
                                     << QByteArray("long\t" + longSenses.left(203) + "\nlong (02)\t2) "
                                                   + QByteArray(100, 'b') + "\ncat\tмой кот\n");
}

// Only the user's own words: the articles that the import of the sources would not have written.
void TestToolCommands::exportNotInASource()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    ScratchDir dir;
    // The dictionary is made by an import and not written directly, so that long translations are
    // split in the same way as an import of the source would split them. The policy add lets both
    // "cat" lines be stored.
    Fixture::writeFile(dictionary, "mine.tsv");
    QCOMPARE(runTool({"import", "mine.tsv", "--duplicates", "add"}).exitCode, 0);
    QStringList notIn;
    // The list holds names and contents in turn, hence the step of two. Each source gets its own
    // --not-in.
    for (qsizetype i = 0; i + 1 < sources.size(); i += 2) {
        Fixture::writeFile(sources[i + 1].toUtf8(), qPrintable(sources[i]));
        notIn << "--not-in" << sources[i];
    }
    const ToolRun run = runTool(QStringList{"export"} + arguments + notIn);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
}

void TestToolCommands::exportToFile()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, existing);
    QFETCH(int, exitCode);
    QFETCH(bool, replaced);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("пёс")}}));
    if (existing)
        Fixture::writeFile("old", "out.tsv");
    // The row for standard output brings its own "-o -", so the usual "-o out.tsv" must not be put
    // before it.
    const bool toStandardOutput = extra.contains(QStringLiteral("-"));
    const ToolRun run =
        runTool(QStringList{"export"} + (toStandardOutput ? extra : QStringList{"-o", "out.tsv"} + extra));
    QCOMPARE(run.exitCode, exitCode);
    if (toStandardOutput) {
        QCOMPARE(run.out, QByteArray("cat\tкот\ndog\tпёс\n"));
        // "-" must be understood as standard output and not as a file of that name.
        QVERIFY(!QFile::exists(QStringLiteral("-")));
        return;
    }
    QCOMPARE(run.out, QByteArray());
    // A refused export leaves the old content whole, so the row without --force must still read
    // "old". The replaced rows expect the complete new text.
    QCOMPARE(Fixture::readFile("out.tsv"), replaced ? QByteArray("cat\tкот\ndog\tпёс\n") : QByteArray("old"));
    if (!replaced)
        QCOMPARE(run.err, QByteArray("tarlodict: out.tsv: exists already; add --force to replace it\n"));
    // Dic.dat and out.tsv are the two. Hidden files are counted too, so a temporary file left from
    // writing would be noticed, also after a refusal.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestToolCommands::outputIntoAPipe_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("export -o") << QStringList{"export", "-o", "pipe", "--force"} << QByteArray("cat\tкот\ndog\tпёс\n");
    // The import's line "cat" is already stored, so the report has that one line, and it goes into
    // the pipe while the summary goes to standard output.
    QTest::newRow("import --report") << QStringList{"import", "words.tsv", "--report", "pipe", "--force"}
                                     << QByteArray("skipped as a duplicate: cat\n");
}

// A named pipe (as a device or a terminal) is written into, not replaced by a file: what reads
// it gets the whole output, and the pipe is still there.
void TestToolCommands::outputIntoAPipe()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, written);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("пёс")}}));
    Fixture::writeFile("cat\tкошка\n", "words.tsv");
    // The pipe exists before the run, which is why the rows give --force: without it an output
    // name that exists already could be refused.
    QCOMPARE(::mkfifo("pipe", 0600), 0);
    QProcess reader;
    // Opening a named pipe for writing waits until something opens it for reading, so the reader
    // has to be started before the tool runs. The program "cat" here is the system's, copying the
    // pipe to its standard output.
    reader.start(QStringLiteral("cat"), {QStringLiteral("pipe")});
    QVERIFY(reader.waitForStarted());
    const ToolRun run = runTool(arguments);
    // If nothing were written into the pipe, for instance because a file took its place, the
    // reader would wait for ever. After ten seconds it is killed, and the comparison of what it
    // read then fails instead of the test hanging.
    if (!reader.waitForFinished(10000))
        reader.kill();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(reader.readAllStandardOutput(), written);
    // The name must still stand for a pipe after the run. Comparing the reader's output alone
    // would not show whether the pipe was replaced afterwards.
    struct stat after;
    QCOMPARE(::stat("pipe", &after), 0);
    QVERIFY(S_ISFIFO(after.st_mode));
}

void TestToolCommands::exportNeverOverItsDictionary_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("link"); // made to Dic.dat before the export: none, symbolic, hard
    QTest::newRow("the same name") << "Dic.dat" << QString();
    // The first three rows name the file itself in different spellings, so comparing the names as
    // text would not be enough. The last two reach it by links, of which the hard link has no path
    // that leads back to Dic.dat and can be recognised just by its being the same file.
    QTest::newRow("another path to it") << "./Dic.dat" << QString();
    QTest::newRow("its absolute path") << "ABSOLUTE/Dic.dat" << QString();
    QTest::newRow("a symbolic link to it") << "link.dat"
                                           << "symbolic";
    QTest::newRow("a hard link to it") << "copy.dat"
                                       << "hard";
}

void TestToolCommands::exportNeverOverItsDictionary()
{
    QFETCH(QString, output);
    QFETCH(QString, link);
    ScratchDir dir;
    output.replace(QLatin1String("ABSOLUTE"), dir.path());
    // The two bytes after the last record are part of the check: a command that rewrote the
    // dictionary, even with equal records, could drop them, and the comparison of all bytes would
    // show it.
    const QByteArray before = Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("пёс")}}) + "st";
    Fixture::writeFile(before);
    // The column's variable is named link as well and hides the system function of that name, so
    // the hard link below is made with ::link.
    if (link == u"symbolic")
        QVERIFY(QFile::link("Dic.dat", output));
    else if (link == u"hard")
        QCOMPARE(::link("Dic.dat", qPrintable(output)), 0);
    const QStringList files = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Both runs must give the same message. Without --force the file's existence would be a reason
    // to refuse as well, but the reason told is that it is the dictionary, since adding --force
    // would not help.
    for (const QStringList &force : {QStringList{}, QStringList{"--force"}}) {
        const ToolRun run = runTool(QStringList{"export", "-o", output, "--format", "csv"} + force);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, "tarlodict: export: " + output.toUtf8()
                              + " is the dictionary being exported, Dic.dat; choose another file\n");
        QCOMPARE(Fixture::readFile(), before);
        // The list of names was taken after the link was made and before the export. That it is
        // unchanged shows that no temporary file stayed behind and that the link was not removed.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden | QDir::System), files);
    }
}

void TestToolCommands::exportThenImportIntoAnEmptyFolder_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("tsv") << QStringLiteral("tsv");
    QTest::newRow("csv") << QStringLiteral("csv");
    QTest::newRow("json") << QStringLiteral("json");
}

void TestToolCommands::exportThenImportIntoAnEmptyFolder()
{
    QFETCH(QString, format);
    ScratchDir dir;
    const QByteArray original = everyCharacter();
    Fixture::writeFile(original + "stray");
    const QString file = QStringLiteral("all.") + format;
    // The export writes the sound records and still ends with exit code 1 because of the five
    // stray bytes, so a caller can tell a complete export from a partial one. The same damage in a
    // lookup, above, is passed over without a word.
    const ToolRun exported = runTool({"export", "--format", format, "-o", file});
    // The stray bytes are left out, and told.
    QCOMPARE(exported.err, QByteArray("tarlodict: export: Dic.dat: a torn last record of 5 bytes, left out\n"));
    QCOMPARE(exported.exitCode, 1);
    // Standard output gets the same bytes.
    QCOMPARE(runTool({"export", "--format", format}).out, Fixture::readFile(qPrintable(file)));

    QVERIFY(QDir().mkdir(QStringLiteral("empty")));
    // The folder has no Dic.dat yet, so all ten records are new, and --duplicates add lets the
    // second "cat" in. The format is told by the file's ending, which is why it was named "all."
    // and the format.
    const ToolRun imported = runTool({"--dictionary-folder", "empty", "import", file, "--duplicates", "add"});
    QCOMPARE(imported.exitCode, 0);
    QVERIFY2(imported.out.contains("added: 10\n"), imported.out.constData());
    // Lengths and texts are compared, not whole files, so bytes that lie unused behind a text may
    // differ. The five stray bytes in the exported dictionary are not expected here, as they were
    // left out.
    QCOMPARE(textsOf(Fixture::readFile("empty/Dic.dat")), textsOf(original));
}

void TestToolCommands::importRefusesInvalidUtf8WithItsLine()
{
    ScratchDir dir;
    // Lines one and two are plain ASCII and valid by themselves; the third holds Windows-1251
    // bytes, which are not UTF-8. The dictionary must stay as it was, so the two good lines may
    // not have been stored before the third was read.
    Fixture::writeFile("cat\tkot\ndog\tpes\nowl\t" + QByteArray::fromStdString(cp1251("сова")) + "\n", "words.tsv");
    // The "st" at the end would be cut off by a rewrite, so the comparison at the end also catches
    // an import that wrote the same records again.
    const QByteArray before = Fixture::records({{"old", "x"}}) + "st";
    Fixture::writeFile(before);
    const ToolRun run = runTool({"import", "words.tsv"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("tarlodict: words.tsv: line 3: not valid UTF-8\n"));
    QCOMPARE(Fixture::readFile(), before);
}

void TestToolCommands::importSummaryAndDryRun()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", "old"}}));
    // The text starts with a UTF-8 byte order mark, which must not become part of the first word:
    // "cat" has to be recognised as stored. Of the seven entries one is a duplicate, one has an
    // empty word, two are too long, and three are added as four records.
    QByteArray input = "\xEF\xBB\xBF"
                       "cat\tnew\n"
                       "dog\tпёс\n"
                       "\tno word\n"
                       "café\tкафе\n"
                       + QByteArray(51, 'w') + "\tlong\n" + "text\t" + QByteArray(300, 'x') + "\n" + QByteArray(70, 'v')
                       + "\tlonger\n";
    Fixture::writeFile(input, "in.txt");
    // A word in a list is cut to 60 characters; café is folded into cafe and so stored.
    // The translation of 300 bytes is stored whole, in two records: "text" and "text (02)".
    const QByteArray expectedCounts = "entries read: 7\n"
                                      "added: 4\n"
                                      "replaced: 0\n"
                                      "records of the dictionary replaced: 0\n"
                                      "skipped as damaged (length bytes above 50 or 250): 0\n"
                                      "stray bytes after the last record, left out: 0\n"
                                      "bytes not UTF-8, read as Windows-1252: 0\n"
                                      "lines about the dictionary itself, left out: 0\n"
                                      "skipped as words empty or beginning with a space: 0\n"
                                      "skipped as duplicates: 1\n"
                                      "words the dictionary has, their articles skipped whole: 1\n"
                                      "skipped as too long: 2\n"
                                      "dictionaries' headwords cut to 50 bytes: 0\n"
                                      "skipped as empty: 1\n"
                                      "skipped for characters Windows-1251 cannot hold: 0\n"
                                      "translations cut to 250 bytes: 0\n"
                                      "parts of long entries stored as records of their own: 1\n"
                                      "phrases stored as words of their own: 0\n"
                                      "characters replaced by ?: 0\n"
                                      "transcriptions dropped: 0\n"
                                      "line breaks of wrapped paragraphs joined: 0\n"
                                      "cross-reference braces taken off: 0\n"
                                      "label underscores taken off: 0\n"
                                      "stress and other combining marks dropped: 0\n"
                                      "letters with a diacritic made plain: 1\n"
                                      "hyphens and dashes made ones Windows-1251 has: 0\n"
                                      "no-break and other spaces made plain spaces: 0\n"
                                      "soft hyphens and zero-width characters dropped: 0\n"
                                      "sharp s, ligatures and other compatibility forms written out: 0\n"
                                      "too long (more than 50 bytes):\n  "
                                      + QByteArray(51, 'w') + "\n  " + QByteArray(60, 'v') + "…\n";
    // The summary lists the counters above 0; --verbose all of them.
    QByteArray aboveZero;
    // The counters at 0 are filtered out of the full list so that both forms of the summary come
    // from one text. A line that merely ends in the digit 0, such as a count of 10, does not end
    // in ": 0" and would stay.
    for (const QByteArray &line : expectedCounts.split('\n')) {
        if (!line.endsWith(": 0"))
            aboveZero += line + '\n';
    }
    // The text ends in a line break, so split() yields an empty last piece, for which the loop
    // added one line break too many.
    aboveZero.chop(1);
    // The dry run counts exactly as the real import does: the same numbers are expected from both,
    // and only the closing line differs.
    const ToolRun verbose = runTool({"import", "in.txt", "--dry-run", "--verbose"});
    QCOMPARE(verbose.exitCode, 0);
    QCOMPARE(verbose.out, expectedCounts + "dry run: Dic.dat not changed\n");
    const ToolRun dry = runTool({"import", "in.txt", "--dry-run"});
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(dry.out, aboveZero + "dry run: Dic.dat not changed\n");
    QCOMPARE(Fixture::readFile(), Fixture::records({{"cat", "old"}}));

    const ToolRun run = runTool({"import", "in.txt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, aboveZero + "written: Dic.dat\n");
    QCOMPARE(run.err, QByteArray());
    // The new records follow the old one in the order of the input. The 300 letters have no place
    // where a sentence or a line ends, so they are cut at 250, and the other 50 go into "text
    // (02)". "cat" keeps its old translation, as the default policy is to skip.
    QCOMPARE(Fixture::readFile(), Fixture::records({{"cat", "old"},
                                                    {"dog", cp1251("пёс")},
                                                    {"cafe", cp1251("кафе")},
                                                    {"text", std::string(250, 'x')},
                                                    {"text (02)", std::string(50, 'x')}}));

    // Again: everything is a duplicate now, and the file is left alone.
    const ToolRun again = runTool({"import", "in.txt"});
    QCOMPARE(again.exitCode, 0);
    // Two units are counted here. Five records are duplicates, "cat", "dog", "cafe", "text" and
    // "text (02)", but they belong to four words. The parts and the folded letters are counted
    // while the input is prepared, so they appear again although nothing is stored.
    QCOMPARE(again.out,
             QByteArray("entries read: 7\nskipped as duplicates: 5\nwords the dictionary has, their articles skipped "
                        "whole: 4\nskipped as too long: 2\nskipped as empty: 1\n"
                        "parts of long entries stored as records of their own: 1\n"
                        "letters with a diacritic made plain: 1\ntoo long (more than 50 bytes):\n  ")
                 + QByteArray(51, 'w') + "\n  " + QByteArray(60, 'v') + "…\nnothing to add: Dic.dat not changed\n");
}

void TestToolCommands::importFromAnotherDicDat()
{
    ScratchDir dir;
    // The two dictionaries end in stray bytes of different lengths, and neither piece may be in
    // the result. "owl" is replaced where it stands and "emu" goes to the end, so the order of the
    // old records is kept.
    Fixture::writeFile(Fixture::records({{"cat", "1"}, {"owl", "2"}}) + "xx");
    Fixture::writeFile(Fixture::records({{"owl", "two"}, {"emu", "3"}}) + "stray", "Other.dat");
    const ToolRun run = runTool({"import", "Other.dat", "--duplicates", "replace"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("added: 1\nreplaced: 1\n"));
    QCOMPARE(Fixture::readFile(), Fixture::records({{"cat", "1"}, {"owl", "two"}, {"emu", "3"}}));
}

namespace {
// A record whose word and translation length bytes are as given.
QByteArray damaged(int wordLength, int translationLength)
{
    // The record is sound at first and then gets the two length bytes of the caller, so nothing
    // else in it gives a reason to reject it. A length of 3 and 3 would leave a readable record
    // with a shorter translation.
    QByteArray record = Fixture::records({{"bad", "record"}});
    record[0] = static_cast<char>(wordLength);
    record[static_cast<qsizetype>(DictEntry::TranslationOffset)] = static_cast<char>(translationLength);
    return record;
}
} // namespace

void TestToolCommands::importOfADamagedDicDat_data()
{
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said"); // a line of the summary, or the error
    QTest::addColumn<QByteArray>("stored");

    const QByteArray cat = Fixture::records({{"cat", "1"}});
    const QByteArray owl = Fixture::records({{"owl", "2"}});
    const QByteArray before = Fixture::records({{"old", "x"}});
    QTest::newRow("stray bytes are told")
        << cat + "stray" << 0 << QByteArray("stray bytes after the last record, left out: 5\n") << before + cat;
    // 51 and 251 are the first values beyond each field, so one record fails by its word and the
    // other by its translation. Both count as read, which gives four entries for two added, and
    // the sound "owl" between them shows that reading goes on after a bad record.
    QTest::newRow("length bytes above 50 and 250: skipped, never clamped")
        << cat + damaged(51, 3) + owl + damaged(3, 251) << 0
        << QByteArray("entries read: 4\nadded: 2\nskipped as damaged (length bytes above 50 or 250): 2\n")
        << before + cat + owl;
    // One damaged record of two is exactly half and still accepted. The next row has two of three,
    // which is over half, and there nothing is stored, not even the sound "cat".
    QTest::newRow("half damaged is still a dictionary") << damaged(255, 0) + cat << 0
                                                        << QByteArray("skipped as damaged (length bytes above 50 or "
                                                                      "250): 1\n")
                                                        << before + cat;
    QTest::newRow("more than half damaged: refused")
        << damaged(255, 0) + cat + damaged(60, 0) << 2
        << QByteArray("tarlodict: Other.dat: 2 of its 3 records are damaged (length bytes above 50 or 250): not a "
                      "dictionary file\n")
        << before;
    // 301 bytes are one short of a record, and the row after it goes down to a single byte. Both
    // are refused, while a short tail after at least one whole record is merely told.
    QTest::newRow("no whole record: refused")
        << QByteArray(301, 'x') << 2
        << QByteArray("tarlodict: Other.dat: 301 bytes, not one whole record of 302 bytes: not a dictionary file\n")
        << before;
    QTest::newRow("one byte: refused") << QByteArray("x") << 2
                                       << QByteArray("tarlodict: Other.dat: 1 bytes, not one whole record of 302 "
                                                     "bytes: not a dictionary file\n")
                                       << before;
    // No bytes at all is the state of a dictionary with no words, so this is a success with
    // nothing to do, unlike a file of one to 301 bytes.
    QTest::newRow("an empty file is an empty dictionary")
        << QByteArray() << 0 << QByteArray("entries read: 0\nnothing to add") << before;
}

void TestToolCommands::importOfADamagedDicDat()
{
    QFETCH(QByteArray, other);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    QFETCH(QByteArray, stored);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"old", "x"}}));
    Fixture::writeFile(other, "Other.dat");
    const ToolRun run = runTool({"import", "Other.dat"});
    QCOMPARE(run.exitCode, exitCode);
    // A refusal is told on standard error and a summary on standard output, so the exit code
    // decides where the text is looked for. Both streams are shown when it is missing.
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(said), (run.out + run.err).constData());
    QCOMPARE(Fixture::readFile(), stored);
}

void TestToolCommands::replaceReachesEveryRecordOfTheWord()
{
    ScratchDir dir;
    // "cat" stored twice: the window's list shows both, the look-up the last one. The input's
    // "cat" takes the place of the first, and the second goes, so that both show the new one.
    // The input's two owls are homonyms, both added.
    Fixture::writeFile(Fixture::records({{"cat", "1"}, {"dog", "2"}, {"cat", "3"}, {"Cat", "4"}}));
    // The two "owl" lines stand in one input, where the second must not replace the first.
    // Replacing concerns the records that were in the dictionary before the import.
    Fixture::writeFile("cat\tкот\nowl\tсова\nowl\tфилин\n", "in.tsv");
    const ToolRun run = runTool({"import", "in.tsv", "--duplicates", "replace"});
    QCOMPARE(run.exitCode, 0);
    // The second figure counts the input's entries that replaced something, one, and the third the
    // stored records they replaced, two.
    QVERIFY2(run.out.contains("added: 2\nreplaced: 1\nrecords of the dictionary replaced: 2\n"), run.out.constData());
    const std::string kot = cp1251("кот");
    // The new "cat" is in the first one's place and the third record is gone, so the file is one
    // shorter before the owls are added. "Cat" is untouched: this policy compares words with their
    // case.
    QCOMPARE(Fixture::readFile(),
             Fixture::records(
                 {{"cat", kot}, {"dog", "2"}, {"Cat", "4"}, {"owl", cp1251("сова")}, {"owl", cp1251("филин")}}));
    const ToolRun lookup = runTool({"lookup", "--translation", "cat"});
    QCOMPARE(lookup.exitCode, 0);
    QCOMPARE(lookup.out, QByteArray("кот\n"));
}

void TestToolCommands::importReport()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", "old"}}));
    // Each line is made for one kind of remark: a duplicate, folded letters, a word of 70 bytes, a
    // character that Windows-1251 lacks, a translation of 300 bytes and an empty word. The literal
    // is split after \x01 because the "b" of "break" would otherwise be read as another
    // hexadecimal digit.
    Fixture::writeFile("cat\tкот\ncafé\tкафе\n" + QByteArray(70, 'w')
                           + "\tlong\nline\x01"
                             "break\t😀\ntext\t"
                           + QByteArray(300, 'x') + "\n\tno word\n",
                       "in.tsv");
    // With --one-record a long translation is cut to 250 bytes, so the report has a line for
    // "text". Without the option the rest would go into a second record, as importSummaryAndDryRun
    // shows.
    const ToolRun run = runTool({"import", "in.tsv", "--one-record", "--report", "report.txt"});
    QCOMPARE(run.exitCode, 0);
    // Every word whole, a control character as U+FFFD; in input order, then the duplicates.
    QCOMPARE(Fixture::readFile("report.txt"), "characters folded: café\n"
                                              "skipped as too long: "
                                                  + QByteArray(70, 'w')
                                                  + "\n"
                                                    "skipped for characters Windows-1251 cannot hold: line\xEF\xBF\xBD"
                                                    "break\n"
                                                    "translation cut to 250 bytes: text\n"
                                                    "skipped as empty, its translation: no word\n"
                                                    "skipped as a duplicate: cat\n");

    // A failed import writes no report.
    Fixture::writeFile("a\tb\nbroken line\n", "bad.tsv");
    // The second line has no tab and fails the whole import, though the first line is good. No
    // report file may be left that looks like one of a finished import.
    QCOMPARE(runTool({"import", "bad.tsv", "--report", "bad.txt"}).exitCode, 2);
    QVERIFY(!QFileInfo::exists(QStringLiteral("bad.txt")));
}

void TestToolCommands::importTellsWhatTheReaderLeftOut_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("summaryLines"); // the summary's lines that are not "...: 0"
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("stored");

    // Five lines give three entries, as the two that begin with ## describe the dictionary. A word
    // of two spaces and the word " lead" are skipped, and the report prints them with their
    // spaces. Of the last entry "street road" is stored: the first line, which repeats the
    // headword, and its break are gone, and the no-break space has become a plain one.
    QTest::newRow("a pyglossary tab file with a word that begins with a space")
        << QStringLiteral("in.txt")
        << QByteArray("##name\tmini\n##date\t2024\n  \tspaces\n lead\tspace\nStra\xc3\x9f"
                      "e\tStra\xc3\x9f"
                      "e<br />street\xc2\xa0road\n")
        << QByteArray("entries read: 3\nadded: 1\nlines about the dictionary itself, left out: 2\nskipped as words "
                      "empty or beginning with a space: 2\nsharp s, "
                      "ligatures and other compatibility forms written out: 1\ncreated a new dictionary: ./Dic.dat\n")
        << QByteArray("skipped as empty or beginning with a space:   \nskipped as empty or beginning with a space:  "
                      "lead\ncharacters folded: Strasse\n")
        << Fixture::records({{"Strasse", "street road"}});
    // The bytes column is empty because this format takes two files, which the test writes itself.
    // The stray byte 0x92 is an apostrophe in Windows-1252 and has the same value in Windows-1251,
    // so the stored text keeps it.
    QTest::newRow("a dictd file with stray Windows-1252 bytes")
        << QStringLiteral("mini.index") << QByteArray()
        << QByteArray("entries read: 1\nadded: 1\nbytes not UTF-8, read as Windows-1252: 1\ncreated a new dictionary: "
                      "./Dic.dat\n")
        << QByteArray("bytes not UTF-8 read as Windows-1252: drop\n")
        << Fixture::records({{"drop", "market\x92s drop"}});
}

void TestToolCommands::importTellsWhatTheReaderLeftOut()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, summaryLines);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, stored);
    ScratchDir dir;
    if (file.endsWith(u".index")) {
        Fixture::writeFile("drop\n   market\x92s drop\n", "mini.dict");
        // A dictd index gives offset and length as base64 digits: A is 0 and W is 22. That is the
        // size of the data above: 5 bytes for the headword's line and 17 for the indented line
        // with its line break. If the text is changed, the length must be changed with it.
        Fixture::writeFile("drop\tA\tW\n", "mini.index");
    } else {
        Fixture::writeFile(bytes, qPrintable(file));
    }
    const ToolRun run = runTool({"import", file, "--report", "report.txt"});
    QCOMPARE(run.exitCode, 0);
    QByteArray lines;
    // Empty pieces are dropped as well as zero counters, so the line break at the end of the
    // output adds nothing to the comparison.
    for (const QByteArray &line : run.out.split('\n')) {
        if (!line.isEmpty() && !line.endsWith(": 0"))
            lines += line + '\n';
    }
    QCOMPARE(lines, summaryLines);
    QCOMPARE(Fixture::readFile("report.txt"), report);
    QCOMPARE(Fixture::readFile(), stored);
}

void TestToolCommands::dryRunOnlyReads_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QByteArray>("counts");
    QTest::newRow("a dictionary the user may not write, in a folder they may not write")
        << true
        << QByteArray("entries read: 2\nadded: 1\nskipped as duplicates: 1\nwords the dictionary has, their articles "
                      "skipped whole: 1\n");
    // The expected start runs on to "dry run", so no line may come between the counts and the
    // closing line, such as the one about a new dictionary that a real import prints.
    QTest::newRow("no dictionary, in a folder they may not write")
        << false << QByteArray("entries read: 2\nadded: 2\ndry run");
}

void TestToolCommands::dryRunOnlyReads()
{
    QFETCH(bool, stored);
    QFETCH(QByteArray, counts);
    ScratchDir dir;
    // The dictionary gets a folder of its own, so that its rights can be taken away while the
    // input stays readable beside it.
    QVERIFY(QDir().mkdir(QStringLiteral("dict")));
    const QByteArray before = Fixture::records({{"cat", "old"}});
    if (stored) {
        Fixture::writeFile(before, "dict/Dic.dat");
        QCOMPARE(::chmod("dict/Dic.dat", 0444), 0);
    }
    Fixture::writeFile("cat\tкот\ndog\tпёс\n", "in.tsv");
    // Run as another user where the test runs as root, who may write anywhere.
    QCOMPARE(::chmod(".", 0755), 0);
    // The rights are taken away after Dic.dat was written. A folder without write permission stops
    // any new file in it, so a dry run that made a lock or a temporary file there would fail or
    // show itself in the list of files.
    QCOMPARE(::chmod("dict", 0555), 0);
    const ToolRun run = runTool({"--dictionary-folder", "dict", "import", "in.tsv", "--dry-run"},
                                QProcessEnvironment::systemEnvironment(), asOtherUserWhenRoot);
    // The rights are given back before the first comparison. A comparison that fails returns at
    // once, and a folder still closed to writing could then not be emptied when the scratch folder
    // is removed.
    QCOMPARE(::chmod("dict", 0755), 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(counts), run.out.constData());
    QVERIFY(run.out.endsWith("dry run: dict/Dic.dat not changed\n"));
    // Hidden files are listed too. In the row without a dictionary the folder has to be as empty
    // as before.
    QCOMPARE(QDir(QStringLiteral("dict")).entryList(QDir::Files | QDir::Hidden),
             stored ? QStringList{"Dic.dat"} : QStringList{});
    if (stored)
        QCOMPARE(Fixture::readFile("dict/Dic.dat"), before);
}

void TestToolCommands::importReportRefusals_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("exists") << "in.tsv" << QStringList{"--report", "old.txt"}
                            << QByteArray("tarlodict: old.txt: exists already; add --force to replace it\n");
    // --force allows replacing a file that exists but does not lift this refusal, nor those in the
    // rows below. The first row, an ordinary old file, is the one that --force would let pass.
    QTest::newRow("the dictionary") << "in.tsv" << QStringList{"--report", "Dic.dat", "--force"}
                                    << QByteArray(
                                           "tarlodict: import: Dic.dat is the dictionary, Dic.dat; choose another "
                                           "file for the report\n");
    QTest::newRow("the dictionary by a link")
        << "in.tsv" << QStringList{"--report", "link", "--force"}
        << QByteArray("tarlodict: import: link is the dictionary, Dic.dat; choose "
                      "another file for the report\n");
    QTest::newRow("the input") << "in.tsv" << QStringList{"--report", "./in.tsv", "--force"}
                               << QByteArray(
                                      "tarlodict: import: ./in.tsv is the file imported; choose another file for "
                                      "the report\n");
    // The files a reader reads beside the one named are the input too.
    QTest::newRow("a dictd index's data") << "in.index" << QStringList{"--report", "in.dict.dz", "--force"}
                                          << QByteArray("tarlodict: import: in.dict.dz is read with in.index, the "
                                                        "file imported; choose another file for the report\n");
    // Only the .ifo is named on the command line, and the reader finds the .idx and the .dict by
    // its name. A report written over one of them would destroy the input while it is being read.
    QTest::newRow("a StarDict .ifo's index") << "in.ifo" << QStringList{"--report", "in.idx", "--force"}
                                             << QByteArray("tarlodict: import: in.idx is read with in.ifo, the file "
                                                           "imported; choose another file for the report\n");
    QTest::newRow("a StarDict .ifo's data") << "in.ifo" << QStringList{"--report", "./in.dict", "--force"}
                                            << QByteArray("tarlodict: import: ./in.dict is read with in.ifo, the "
                                                          "file imported; choose another file for the report\n");
    QTest::newRow("a folder") << "in.tsv" << QStringList{"--report", "sub", "--force"}
                              << QByteArray("tarlodict: sub: is a folder\n");
}

void TestToolCommands::importReportRefusals()
{
    QFETCH(QString, input);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "old"}});
    Fixture::writeFile(before);
    // All six files hold the same tab-separated line, which is no valid index or .ifo. The message
    // expected is nevertheless the one about the report's name, so that name must be checked
    // before the input is read.
    const QStringList inputs{"in.tsv", "in.index", "in.dict.dz", "in.ifo", "in.idx", "in.dict"};
    for (const QString &name : inputs)
        Fixture::writeFile("dog\tпёс\n", qPrintable(name));
    Fixture::writeFile("kept", "old.txt");
    QVERIFY(QFile::link(QStringLiteral("Dic.dat"), QStringLiteral("link")));
    QVERIFY(QDir().mkdir(QStringLiteral("sub")));
    const ToolRun run = runTool(QStringList{"import", input} + arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, message);
    QCOMPARE(Fixture::readFile(), before);
    QCOMPARE(Fixture::readFile("old.txt"), QByteArray("kept"));
    // The inputs are compared byte for byte after the run, so a refusal that came after the report
    // file was opened and emptied would be noticed.
    for (const QString &name : inputs)
        QCOMPARE(Fixture::readFile(qPrintable(name)), QByteArray("dog\tпёс\n"));
}

void TestToolCommands::userDictionaryFolder()
{
    ScratchDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The user's data folder is moved into the scratch folder by this variable, so the test
    // touches no real dictionary of the person who runs it. The path is made absolute.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir::current().filePath(QStringLiteral("data")));
    Fixture::writeFile("cat\tкот\n", "in.tsv");
    // Reading a user dictionary that does not exist yet fails; an import makes its folder.
    QCOMPARE(runTool({"--user-dictionary", "lookup", "cat"}, environment).exitCode, 2);
    // This has to come after the failing look-up, since it creates the folder and the file. The
    // option is given after the command here and before it in the look-ups, and both places work.
    QCOMPARE(runTool({"import", "--user-dictionary", "in.tsv"}, environment).exitCode, 0);
    QCOMPARE(Fixture::readFile("data/tarlodictionary/Dic.dat"), Fixture::records({{"cat", cp1251("кот")}}));
    const ToolRun run = runTool({"--user-dictionary", "lookup", "cat"}, environment);
    QCOMPARE(run.out, QByteArray("cat\n\nкот\n"));
    // The words went to the user's folder, and nothing was put into the current one, where the
    // tool works without the option.
    QVERIFY(!Fixture::exists());
    // The folder option names another folder.
    QCOMPARE(runTool({"lookup", "--dictionary-folder", "data/tarlodictionary", "cat"}).out, QByteArray("cat\n\nкот\n"));
    // An add makes the folder too, where reading a missing one fails.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir::current().filePath(QStringLiteral("other")));
    // A fresh, missing data folder shows the difference once more: search fails and leaves nothing
    // behind, and the add that follows creates both levels, other and tarlodictionary.
    QCOMPARE(runTool({"--user-dictionary", "search", "кот"}, environment).exitCode, 2);
    QVERIFY(!QFileInfo::exists(QStringLiteral("other")));
    QCOMPARE(runTool({"--user-dictionary", "add", "owl", "сова"}, environment).exitCode, 0);
    QCOMPARE(Fixture::readFile("other/tarlodictionary/Dic.dat"), Fixture::record("owl", cp1251("сова")));
}

void TestToolCommands::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report");
    QTest::newRow("clean") << Fixture::records({{"cat", "1"}, {"dog", "2"}}) << QStringList() << 0
                           << QStringLiteral("Dic.dat: 2 records\nnothing to report\n");
    QTest::newRow("empty file") << QByteArray() << QStringList() << 0
                                << QStringLiteral("Dic.dat: 0 records\nnothing to report\n");
    QTest::newRow("one record") << Fixture::records({{"cat", "1"}}) << QStringList() << 0
                                << QStringLiteral("Dic.dat: 1 record\nnothing to report\n");
    // Records 1 and 5 are the same in word and translation and become a finding. Record 4 is "cat"
    // with another translation, a homonym, and is not mentioned.
    QByteArray hostile = Fixture::records({{"cat", "1"}, {"", "2"}, {"dog", "3"}, {"cat", "4"}, {"cat", "1"}});
    // The third record begins at byte 604 and its translation's length byte stands at 655. Both
    // are set beyond their fields, and check reports each in its own line under the number 3,
    // counting from one.
    hostile[302 * 2] = char(60);
    hostile[302 * 2 + 51] = char(255);
    QTest::newRow("findings") << hostile + "1234567" << QStringList() << 1
                              << QStringLiteral("Dic.dat: 5 records\n"
                                                "7 stray bytes after the last record\n"
                                                "record 2: empty word\n"
                                                "record 3: word length byte 60 is above 50\n"
                                                "record 3: translation length byte 255 is above 250\n"
                                                "\"cat\" is stored 2 times with one translation: records 1, 5\n");
    // The line break is shown as U+FFFD so that the finding stays on one line. The third record's
    // word ends in a space, which an import would store too, so it is not reported.
    QTest::newRow("a word stored with a line break, one with a leading space; a trailing one is valid")
        << Fixture::records({{"hello \n", "1"}, {" cat", "2"}, {"dog ", "3"}}) << QStringList() << 1
        << QStringLiteral("Dic.dat: 3 records\n"
                          "record 1: word \"hello \uFFFD\" holds a control character\n"
                          "record 2: word \" cat\" begins with a space\n");
    QTest::newRow("only stray bytes") << QByteArray("ab") << QStringList() << 1
                                      << QStringLiteral("Dic.dat: 0 records\n2 stray bytes after the last record\n");
    // The two translations of "owl" differ by a space at the end, which is enough to make them two
    // different records and not one stored twice.
    const QByteArray homonyms = Fixture::records({{"I", "1"}, {"owl", "2"}, {"I", "3"}, {"owl", "2 "}});
    QTest::newRow("homonyms are no finding")
        << homonyms << QStringList() << 0 << QStringLiteral("Dic.dat: 4 records\nnothing to report\n");
    QTest::newRow("homonyms listed with --verbose, the exit code kept")
        << homonyms << QStringList{QStringLiteral("--verbose")} << 0
        << QStringLiteral("Dic.dat: 4 records\n"
                          "\"I\" is stored 2 times: records 1, 3\n"
                          "\"owl\" is stored 2 times: records 2, 4\n"
                          "nothing to report\n");
    // Records 1 and 3 are equal and give the finding and the exit code 1. The line about three
    // records is additional information that comes with --verbose and counts all records of the
    // word, the equal ones too.
    QTest::newRow("with --verbose, a record stored twice and its word's other record")
        << Fixture::records({{"cat", "1"}, {"cat", "2"}, {"cat", "1"}}) << QStringList{QStringLiteral("--verbose")} << 1
        << QStringLiteral("Dic.dat: 3 records\n"
                          "\"cat\" is stored 2 times with one translation: records 1, 3\n"
                          "\"cat\" is stored 3 times: records 1, 2, 3\n");
}

void TestToolCommands::check()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, report);
    ScratchDir dir;
    Fixture::writeFile(file);
    const ToolRun run = runTool(QStringList{QStringLiteral("check")} + options);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.out), report);
    // check reports and repairs nothing, so even the damaged files must be unchanged afterwards,
    // stray bytes included.
    QCOMPARE(Fixture::readFile(), file);
}

void TestToolCommands::checkNamesALeftover()
{
    ScratchDir dir;
    const QByteArray file = Fixture::records({{"cat", "1"}, {"dog", "2"}});
    Fixture::writeFile(file);
    // The leftover lies beside the dictionary under a hidden name. Its content does not matter to
    // the test beyond its size, which the finding tells.
    Fixture::writeFile("12345", ".Dic.dat.new-4242-0");
    // A writer that still runs holds the lock on its new file, which is no leftover.
    Fixture::writeFile("678", ".Dic.dat.new-4243-0");
    // The lock is held until the object goes at the end of the function, so it covers the run of
    // check. Of the two files with such names only the unlocked one may be reported.
    OtherWriter running(".Dic.dat.new-4243-0");
    QVERIFY(running.lock());
    const ToolRun run = runTool({"check"});
    // The dictionary itself has nothing wrong with it. The leftover alone makes this a finding,
    // exit code 1, and the line "nothing to report" is absent.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Dic.dat: 2 records\n"
                            ".Dic.dat.new-4242-0 (5 bytes) is left from a command that was stopped while it wrote "
                            "the dictionary; the next command that writes it removes it\n"));
    // Removing the leftover is left to the next command that writes, as the message says, so it
    // must still be there after a check.
    QCOMPARE(Fixture::readFile(".Dic.dat.new-4242-0"), QByteArray("12345"));
    QCOMPARE(Fixture::readFile(), file);
}

void TestToolCommands::dictionaryThatIsAFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("check") << QStringList{"check"};
    QTest::newRow("lookup") << QStringList{"lookup", "cat"};
    QTest::newRow("export") << QStringList{"export"};
    QTest::newRow("import") << QStringList{"import", "words.tsv"};
    QTest::newRow("search") << QStringList{"search", "cat"};
    QTest::newRow("add") << QStringList{"add", "cat", "кот"};
    QTest::newRow("change") << QStringList{"change", "cat", "кот"};
    QTest::newRow("delete") << QStringList{"delete", "cat"};
}

void TestToolCommands::dictionaryThatIsAFolder()
{
    QFETCH(QStringList, arguments);
    ScratchDir dir;
    // With a folder in the dictionary's place all commands have to stop with one and the same
    // message, the writing ones before they create or rename anything. The input words.tsv is
    // valid, so the import has no other reason to fail.
    QVERIFY(QDir().mkdir("Dic.dat"));
    Fixture::writeFile("cat\tкот\n", "words.tsv");
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("tarlodict: Dic.dat: is a folder, not a dictionary file\n"));
    QCOMPARE(run.out, QByteArray());
    QVERIFY(QFileInfo("Dic.dat").isDir());
}

void TestToolCommands::editAndSearch_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QByteArray>("after");

    // Untidy records: bytes after each text that a command must keep as they are.
    const auto cat = [](const char *translation) { return Fixture::untidyRecord("cat", cp1251(translation), '#'); };
    const QByteArray dog = Fixture::untidyRecord("dog", cp1251("пёс"), '%');
    // The two "cat" stand around "dog" and all three have filler behind their texts: # for the
    // cats, % for the dog. A rewrite that moved, mixed up or tidied records would give different
    // bytes.
    const QByteArray start = cat("кот") + dog + cat("кошка");
    // The dictionary before and the input come last since most rows need neither. An empty
    // "before" stands for the three usual records, so a row with an empty dictionary cannot be
    // written this way.
    const auto row = [&](const char *name, QStringList arguments, int exitCode, const char *output, const char *errors,
                         const QByteArray &after, const QByteArray &input = {}, const QByteArray &before = {}) {
        QTest::newRow(name) << (before.isEmpty() ? start : before) << arguments << input << exitCode
                            << QString::fromUtf8(output) << QString::fromUtf8(errors) << after;
    };
    const auto added = [&](const char *word, const char *translation) {
        return start + Fixture::record(cp1251(word), cp1251(translation));
    };
    const QByteArray unchanged = start;
    const QByteArray long51(51, 'w');

    row("add a new word", {"add", "owl", "сова"}, 0, "\"owl\" added\n", "", added("owl", "сова"));
    // The new record takes the place of the five stray bytes. Written after them it would begin at
    // a wrong offset, and readers that step by 302 bytes would not find it.
    row("add over stray bytes", {"add", "owl", "сова"}, 0, "\"owl\" added\n", "", added("owl", "сова"), {},
        start + "stray");
    row("add a stored word", {"add", "cat", "кіт"}, 1, "", "tarlodict: add: \"cat\" is stored already; nothing added\n",
        unchanged);
    row("add a word stored but for case", {"add", "Cat", "кіт"}, 0, "\"Cat\" added\n", "", added("Cat", "кіт"));
    row("add a stored word again", {"add", "--duplicates", "add", "cat", "кіт"}, 0, "\"cat\" added\n", "",
        added("cat", "кіт"));
    // Both records get the new translation and stay where they are, "dog" between them. Nothing is
    // merged here, while an import with the same policy leaves one record of the word, as
    // replaceReachesEveryRecordOfTheWord shows.
    row("add replacing every record of a stored word", {"add", "--duplicates", "replace", "cat", "котик"}, 0,
        "\"cat\": translation replaced in 2 records\n", "", cat("котик") + dog + cat("котик"));
    row("add replacing, a new word", {"add", "--duplicates", "replace", "owl", "сова"}, 0, "\"owl\" added\n", "",
        added("owl", "сова"));
    // "-" as the translation means standard input. The line break at the end belongs to the piped
    // text and is dropped, while the one inside is stored as a carriage return and a line feed.
    row("add the translation from standard input", {"add", "owl", "-"}, 0, "\"owl\" added\n", "",
        added("owl", "сова\r\nфилин"), "сова\nфилин\n");
    // The input is 3,145,728 bytes, three times the limit. The command must stop reading and fail,
    // not collect an input that may have no end.
    row("add from a standard input without end", {"add", "owl", "-"}, 2, "",
        "tarlodict: add: standard input holds more than 1048576 bytes, far more than a translation of 250\n", unchanged,
        QByteArray(3 << 20, 'x'));
    // Four changes happen here: ï becomes i, the stress mark on и is dropped, and the Unicode
    // hyphen becomes the plain one, all of which Windows-1251 lacks; what it has is stored as it
    // is.
    row("add folds what Windows-1251 lacks as the import does", {"add", "naïve", "наи́вный ‐ простой"}, 0,
        "\"naive\" added\n", "", added("naive", "наивный - простой"));
    // 124 letters, a line break and 124 letters are 249 characters as typed, but the break takes
    // two bytes, so the text fills the 250 bytes exactly. One more letter in the next row makes
    // 251 and is refused, not cut.
    row("add a translation of 250 bytes", {"add", "owl", QString(124, 'x') + '\n' + QString(124, 'y')}, 0,
        "\"owl\" added\n", "", start + Fixture::record("owl", std::string(124, 'x') + "\r\n" + std::string(124, 'y')));
    row("add a translation of 251 bytes", {"add", "owl", QString(125, 'x') + '\n' + QString(124, 'y')}, 2, "",
        "tarlodict: add: the translation is 251 bytes in Windows-1251 (a line break takes two), more than 250\n",
        unchanged);
    row("add a word of 51 bytes", {"add", QString::fromLatin1(long51), "x"}, 2, "",
        "tarlodict: add: the word is 51 bytes in Windows-1251, more than 50\n", unchanged);
    row("add a word Windows-1251 cannot hold", {"add", "中文", "x"}, 2, "",
        "tarlodict: add: the word holds 中 (U+4E2D), which Windows-1251 cannot store\n", unchanged);
    row("add a translation Windows-1251 cannot hold", {"add", "smile", "😀"}, 2, "",
        "tarlodict: add: the translation holds 😀 (U+1F600), which Windows-1251 cannot store\n", unchanged);
    row("add a word with a leading space", {"add", " owl", "x"}, 2, "",
        "tarlodict: add: the word begins with a space\n", unchanged);
    row("add a word with a control character", {"add", "o\twl", "x"}, 2, "",
        "tarlodict: add: the word holds a control character\n", unchanged);
    row("add an empty word", {"add", "", "x"}, 2, "", "tarlodict: add: the word is empty\n", unchanged);
    row("add without a translation", {"add", "owl"}, 2, "", "tarlodict: add: give WORD and TRANSLATION\n", unchanged);
    row("add with an unknown policy", {"add", "--duplicates", "merge", "owl", "x"}, 2, "",
        "tarlodict: add: unknown duplicates policy 'merge' (skip, replace or add)\n", unchanged);

    row("change every record of a word", {"change", "cat", "котик"}, 0, "\"cat\": translation changed in 2 records\n",
        "", cat("котик") + dog + cat("котик"));
    row("change from standard input", {"change", "dog", "-"}, 0, "\"dog\": translation changed in 1 record\n", "",
        cat("кот") + Fixture::untidyRecord("dog", cp1251("пёс\r\nсобака"), '%') + cat("кошка"), "пёс\r\nсобака\r\n");
    // A change writes over the translation in place and so leaves the file's end alone. An add
    // writes its record over the stray bytes, and a delete, below, cuts them off.
    row("change keeps stray bytes", {"change", "dog", "собака"}, 0, "\"dog\": translation changed in 1 record\n", "",
        cat("кот") + Fixture::untidyRecord("dog", cp1251("собака"), '%') + cat("кошка") + "st", {}, start + "st");
    row("change a word not stored", {"change", "owl", "сова"}, 1, "", "tarlodict: change: \"owl\" is not stored\n",
        unchanged);
    // As with add, a word is compared with its case when something is to be changed. A look-up
    // would have reached "cat" from "CAT", but here that could alter a word the user did not name.
    row("change a word stored but for case", {"change", "CAT", "x"}, 1, "",
        "tarlodict: change: \"CAT\" is not stored\n", unchanged);
    row("change a word no record can hold", {"change", "中", "x"}, 1, "", "tarlodict: change: \"中\" is not stored\n",
        unchanged);
    row("change to a translation too long", {"change", "cat", QString(251, 'x')}, 2, "",
        "tarlodict: change: the translation is 251 bytes in Windows-1251 (a line break takes two), more than 250\n",
        unchanged);

    row("delete every record of a word", {"delete", "cat"}, 0, "\"cat\": 2 records deleted\n", "", dog);
    // The first "cat" goes and the last stays, so the look-up, which shows the last record, still
    // prints the same translation as before.
    row("delete the first record only", {"delete", "--first", "cat"}, 0, "\"cat\": 1 record deleted\n", "",
        dog + cat("кошка"));
    row("delete cuts stray bytes off, as the window's Delete does", {"delete", "dog"}, 0, "\"dog\": 1 record deleted\n",
        "", cat("кот") + cat("кошка"), {}, start + "st");
    row("delete a word not stored", {"delete", "owl"}, 1, "", "tarlodict: delete: \"owl\" is not stored\n", unchanged);
    row("delete without a word", {"delete"}, 2, "", "tarlodict: delete: missing WORD\n", unchanged);

    // Search: case aside for Latin and Cyrillic letters, Ё and ё as Е and е; in the word
    // list's order; the line of the translation that holds the text.
    const QByteArray words = Fixture::records({{"zebra", cp1251("Зебра")},
                                               {"hedgehog", cp1251("ЁЖ\r\nколючий ёжик")},
                                               {"Ant", cp1251("муравей")},
                                               {"elk", cp1251("лось\r\nсохатый")},
                                               {"apple", cp1251("яблоко\r\nЯБЛОНЯ")},
                                               {"ant", cp1251("ещё муравей")}});
    // The words serve both as the dictionary before and as the one expected after, so each search
    // row also shows that searching changes no byte.
    const auto search = [&](const char *name, QStringList arguments, int exitCode, const char *output) {
        row(name, arguments, exitCode, output, "", words, {}, words);
    };
    search("search a Cyrillic capital by its small letter", {"search", "зеб"}, 0, "zebra\tЗебра\n");
    search("search a small letter by its capital", {"search", "МУРАВЕЙ"}, 0, "Ant\tмуравей\nant\tещё муравей\n");
    search("search е finds ё and Ё", {"search", "еж"}, 0, "hedgehog\tЁЖ\n");
    search("search ё finds е", {"search", "ЕЩЕ"}, 0, "ant\tещё муравей\n");
    search("search shows the line that holds the text", {"search", "сохат"}, 0, "elk\tсохатый\n");
    search("search shows the first line that holds it", {"search", "ябло"}, 0, "apple\tяблоко\n");
    // For each word the line that holds the letter is shown: the first of "elk" and the second of
    // "hedgehog", whose first line has no such letter. The file has "hedgehog" first, so the order
    // comes from the list, and the limit in the next row cuts after that sorting.
    search("search in the list's order", {"search", "о"}, 0, "apple\tяблоко\nelk\tлось\nhedgehog\tколючий ёжик\n");
    search("search with a limit", {"search", "о", "--limit", "2"}, 0, "apple\tяблоко\nelk\tлось\n");
    // With --words the headwords are searched, so there is no line of the translation that holds
    // the text, and its first line is shown.
    search("search the words, case aside", {"search", "--words", "AN"}, 0, "Ant\tмуравей\nant\tещё муравей\n");
    // A word held many times keeps the file's order, also where a limit cuts among them.
    std::vector<Fixture::Record> owlRecords{{"bat", cp1251("летучая мышь")}};
    QByteArray owlsInOrder;
    // The numbers run downwards so that the file's order differs from any sorting by translation.
    // Forty equal words are enough for a sort that does not keep the order of equals to show
    // itself.
    for (int i = 40; i > 0; --i) {
        owlRecords.push_back({"owl", cp1251(QStringLiteral("сова %1").arg(i).toUtf8().constData())});
        owlsInOrder += QStringLiteral("owl\tсова %1\n").arg(i).toUtf8();
    }
    const QByteArray owls = Fixture::records(owlRecords);
    const auto searchOwls = [&](const char *name, QStringList arguments, const QByteArray &output) {
        row(name, arguments, 0, output.constData(), "", owls, {}, owls);
    };
    searchOwls("search keeps equal words in the file's order", {"search", "сова"}, owlsInOrder);
    // Twenty-five matches from number 40 downwards end with 16, so the expected text is cut where
    // the line of number 15 begins.
    searchOwls("search with a limit among equal words", {"search", "сова", "--limit", "25"},
               owlsInOrder.left(owlsInOrder.indexOf("owl\tсова 15\n")));
    searchOwls("search with a limit above the matches", {"search", "сова", "--limit", "99"}, owlsInOrder);
    search("search the words shows the first line", {"search", "--words", "dgeh"}, 0, "hedgehog\tЁЖ\n");
    search("search finds nothing", {"search", "кот"}, 1, "");
    // A Russian text by its forms (Hunspell's ru_RU stems): entries that hold it, or a form of
    // it, as a word of their own first, then those that hold it inside a longer word; a later
    // part of an article named by its headword and part.
    const QByteArray cats = Fixture::records({{"cat", cp1251("кот; кошка")},
                                              {"cat (02)", cp1251("играть как кошка с мышкой")},
                                              {"catfish", cp1251("зубатка, морская кошка")},
                                              {"whisker", cp1251("усы (кошки, тигра)")},
                                              {"catkin", cp1251("серёжка (кошкин хвост)")},
                                              {"Angora", cp1251("ангорская КОШКА")},
                                              {"pussy", cp1251("киска")}});
    // As for the other searches, the same bytes are expected before and after.
    const auto searchCats = [&](const char *name, QStringList arguments, int exitCode, const char *output) {
        row(name, arguments, exitCode, output, "", cats, {}, cats);
    };
    // Five entries hold кошка or кошки as a word of its own and come in the list's order. "catkin"
    // holds the text just inside "кошкин" and is put last, although the list has it before
    // "whisker". "pussy" has a related word but no form of this one, and is not found.
    searchCats("search a Russian word by its forms, whole words first", {"search", "кошки"}, 0,
               "Angora\tангорская КОШКА\ncat\tкот; кошка\ncat, part 2\tиграть как кошка с мышкой\n"
               "catfish\tзубатка, морская кошка\nwhisker\tусы (кошки, тигра)\ncatkin\tсерёжка (кошкин хвост)\n");
    // "кошк" is no word with forms, so there are no whole-word matches to put first and one order
    // remains: "catkin" now comes before "whisker".
    searchCats("search a piece of a word: all inside words, in the list's order", {"search", "кошк"}, 0,
               "Angora\tангорская КОШКА\ncat\tкот; кошка\ncat, part 2\tиграть как кошка с мышкой\n"
               "catfish\tзубатка, морская кошка\ncatkin\tсерёжка (кошкин хвост)\nwhisker\tусы (кошки, тигра)\n");
    searchCats("search with a limit keeps whole words first", {"search", "кошкой", "--limit", "2"}, 0,
               "Angora\tангорская КОШКА\ncat\tкот; кошка\n");
    // No translation holds "кошками" as it stands. The five are reached through the forms of the
    // word, and "catkin" is gone, because "кошкин" is not such a form and does not contain the
    // text either.
    searchCats("search a form no translation holds", {"search", "кошками"}, 0,
               "Angora\tангорская КОШКА\ncat\tкот; кошка\ncat, part 2\tиграть как кошка с мышкой\n"
               "catfish\tзубатка, морская кошка\nwhisker\tусы (кошки, тигра)\n");
    row("search a text Windows-1251 cannot hold", {"search", "中"}, 1, "",
        "tarlodict: search: \"中\" holds a character the dictionary cannot store: nothing found\n", words, {}, words);
    // The limit is refused as wrong usage, exit code 2, while the search above for a character
    // that cannot be stored is a search without result, exit code 1.
    row("search with a bad limit", {"search", "о", "--limit", "0"}, 2, "",
        "tarlodict: search: --limit takes a whole number above 0, not '0'\n", words, {}, words);
    row("search for an empty text", {"search", ""}, 2, "", "tarlodict: search: the text is empty\n", words, {}, words);
}

void TestToolCommands::editAndSearch()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    Fixture::writeFile(before);
    // The empty third argument is the place for a function run in the child process before the
    // tool starts, which closedOutputTold uses. The fourth is what the tool reads from its
    // standard input.
    const ToolRun run = runTool(arguments, QProcessEnvironment::systemEnvironment(), {}, input);
    QCOMPARE(QString::fromUtf8(run.err), errors);
    QCOMPARE(QString::fromUtf8(run.out), output);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(Fixture::readFile(), after);
    // Nothing left beside the dictionary: a rewrite's temporary file is renamed or removed.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"Dic.dat"});
}

void TestToolCommands::commandsOnAMissingDictionary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("after"); // empty: no file
    // Only add may begin a dictionary. The other three need words that exist already, so for them
    // a missing file is an error and must not be turned into an empty dictionary.
    QTest::newRow("add creates it") << QStringList{"add", "owl", "сова"} << 0 << Fixture::record("owl", cp1251("сова"));
    QTest::newRow("change") << QStringList{"change", "owl", "сова"} << 2 << QByteArray();
    QTest::newRow("delete") << QStringList{"delete", "owl"} << 2 << QByteArray();
    QTest::newRow("search") << QStringList{"search", "owl"} << 2 << QByteArray();
}

void TestToolCommands::commandsOnAMissingDictionary()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // An empty column stands for a file that must not exist, and then the message is compared too.
    if (after.isEmpty()) {
        QCOMPARE(run.err, QByteArray("tarlodict: Dic.dat: File not found\n"));
        QVERIFY(!Fixture::exists());
    } else {
        QCOMPARE(Fixture::readFile(), after);
    }
}

void TestToolCommands::suggestionsNearestFirstThenInListOrder_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("errors");
    // A swap of two neighbours is one edit; case is no edit; a word stored twice is named once;
    // of words as near, the one that shares a longer start with the word comes first.
    QTest::newRow("a swap is one edit") << "recieve"
                                        << "perhaps: receive, relieve, receives, revive, deceive\n";
    // With case aside "receive" and "receives" are both one edit away and share seven letters with
    // the word, so the list's order decides between them. "deceive" needs two edits.
    QTest::newRow("the same but for case first") << "RECEIVEZ"
                                                 << "perhaps: receive, receives, deceive\n";
    // "a" and "ay" are one edit away. "ab-", "abc", "b" and "xy" are all two away, and the first
    // two share the letter a with the word. "b" and "xy" share nothing, so they follow in the
    // list's order, and "xy" is the sixth and is dropped.
    QTest::newRow("at most five") << "ax"
                                  << "perhaps: a, ay, ab-, abc, b\n";
    // Both words are one edit away, one letter more or one less. "ёжик" shares three letters with
    // the word and "ёж" two, so the longer one comes first although the list has it second.
    QTest::newRow("Cyrillic, Ё as Е") << "ежи"
                                      << "perhaps: ёжик, ёж\n";
    QTest::newRow("Cyrillic, offered no Latin words")
        << "дом"
        << "tarlodict: lookup: дом is Russian: try tarlodict search дом\n";
    // The command still fails with exit code 1, but prints no empty "perhaps" line.
    QTest::newRow("nothing within two edits") << "zzzzzz" << QString();
}

void TestToolCommands::aWordOrItsNeighboursAcrossAWholeFile_data()
{
    // Words placed among 100,000 others, a file the tool scans on several threads, far enough
    // apart to fall in different parts of the scan: {place, word, translation}; the words
    // between are no word's neighbours.
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errors");

    const QStringList neighbours{"100", "receive", "1", "45000", "relieve", "2", "99999", "deceive", "3"};
    // "receive" and "relieve" are one edit away and "deceive" is two. The result must not depend
    // on which part of the file held which word, so candidates from all parts are put in one
    // order.
    QTest::newRow("a miss: its neighbours from every part") << neighbours << "recieve" << 1 << ""
                                                            << "perhaps: receive, relieve, deceive\n";
    QTest::newRow("the word in the last record, neighbours before it")
        << neighbours + QStringList{"100000", "recieves", "4"} << "recieve" << 0 << "recieves\n"
        << "";
    // The stored word is found, so its neighbours must not be suggested although they are near.
    // The scan may have met them elsewhere in the file before it was known that the word is
    // stored.
    QTest::newRow("the word in the first record, neighbours after it")
        << QStringList{"0", "recieve", "5"} + neighbours << "recieve" << 0 << "recieve\n\n5\n"
        << "";
    // The translation is that of the record later in the file, 7, and not that of whichever part
    // of the scan finished last. Both records are listed.
    QTest::newRow("the word twice, far apart, the last translation shown")
        << neighbours + QStringList{"50", "recieve", "6", "75000", "recieve", "7"} << "recieve" << 0
        << "recieve\nrecieve\n\n7\n"
        << "";
}

void TestToolCommands::aWordOrItsNeighboursAcrossAWholeFile()
{
    QFETCH(QStringList, placed);
    QFETCH(QString, word);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, errors);
    std::vector<Fixture::Record> records;
    for (int i = 0; i < 100000; ++i)
        records.push_back({Fixture::numberedText("filler", i), "-"});
    // In increasing places, each counted in the file as it grows.
    for (qsizetype i = 0; i + 2 < placed.size(); i += 3) {
        // A place is an index at the moment of insertion. A word put in later at a smaller place
        // moves the earlier ones on: after one at 50, the word placed at 100 stands at 101.
        const auto at = static_cast<std::ptrdiff_t>(placed[i].toInt());
        records.insert(records.begin() + at, {placed[i + 1].toStdString(), placed[i + 2].toStdString()});
    }
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(records));
    const ToolRun run = runTool({"lookup", word});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(QString::fromUtf8(run.err), errors);
}

void TestToolCommands::aSearchThatMostRecordsMatch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("listed");
    // Of 120,000 numbers a third are multiples of 3 and get " пёс", which leaves 80,000 records
    // with the text. The limited row wants the first 50,000 of them in the list's order, ending
    // with word074999.
    QTest::newRow("every match") << QStringList{"search", "кот"} << 80000;
    QTest::newRow("JSON Lines") << QStringList{"search", "--json", "кот"} << 80000;
    QTest::newRow("the first of them") << QStringList{"search", "кот", "--limit", "50000"} << 50000;
}

void TestToolCommands::aSearchThatMostRecordsMatch()
{
    // 120,000 records, a file the tool scans on several threads, two in three of them holding
    // the text at the end of a long translation, in descending order: megabytes of matches and
    // of output, each line whole and in the list's order.
    QFETCH(QStringList, arguments);
    QFETCH(int, listed);
    std::vector<Fixture::Record> records;
    const std::string filler = cp1251(QString(120, QChar(0x044F)).toUtf8().constData()); // я
    // Six digits with leading zeros make the order as text the same as the order as numbers, so
    // the expected output can be built by counting upwards.
    const auto word = [](int i) { return QStringLiteral("word%1").arg(i, 6, 10, QLatin1Char('0')); };
    // The records are stored with the highest number first, the reverse of the order wanted, so
    // output that followed the file would fail from the first line. Each translation is 124 bytes
    // with the searched word at its end, so a scan has to read all of it.
    for (int i = 119999; i >= 0; --i)
        records.push_back({word(i).toStdString(), filler + cp1251(i % 3 ? " кот" : " пёс")});
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(records));
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    const bool json = arguments.contains("--json");
    const QString shown = QString(120, QChar(0x044F)) + QStringLiteral(" кот");
    QString expected;
    int lines = 0;
    // The expected text is built with the same rule that made the records, leaving out multiples
    // of 3 and stopping at the limit. The check of the line count after it guards the test itself:
    // a wrong number in the table would be noticed there.
    for (int i = 0; i < 120000 && lines < listed; ++i) {
        if (i % 3 == 0)
            continue;
        expected += json ? QStringLiteral("{\"word\": \"%1\", \"translation\": \"%2\"}\n").arg(word(i), shown)
                         : word(i) + u'\t' + shown + u'\n';
        ++lines;
    }
    QCOMPARE(lines, listed);
    QVERIFY(QString::fromUtf8(run.out) == expected);
    QCOMPARE(run.err, QByteArray());
}

void TestToolCommands::suggestionsNearestFirstThenInListOrder()
{
    QFETCH(QString, word);
    QFETCH(QString, errors);
    ScratchDir dir;
    // The words lie near each other on purpose: "receive" is stored twice but may be named once,
    // and "Recipes" looks alike but is three edits from "recieve". The short words serve the row
    // about the limit of five.
    Fixture::writeFile(Fixture::records({{"relieve", "1"},
                                         {"receive", "2"},
                                         {"revive", "3"},
                                         {"receives", "4"},
                                         {"deceive", "5"},
                                         {"receive", "6"},
                                         {"Recipes", "7"},
                                         {"b", ""},
                                         {"abcd", ""},
                                         {"a", ""},
                                         {"abc", ""},
                                         {"ab-", ""},
                                         {"xy", ""},
                                         {"ay", ""},
                                         {cp1251("ёжик"), ""},
                                         {cp1251("ёж"), ""}}));
    const ToolRun run = runTool({"lookup", word});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err), errors);
}

void TestToolCommands::concurrentAddsStoreTheWordOnce()
{
    // Six programs add the same new word at once: one stores it, the others find it stored.
    ScratchDir dir;
    // Twenty thousand records make a file of about six megabytes, which takes each program some
    // time to search, so the six are likely to overlap.
    const QByteArray before = Fixture::records(Fixture::numbered(20000));
    Fixture::writeFile(before);
    std::vector<std::unique_ptr<QProcess>> adds;
    for (int i = 0; i < 6; ++i) {
        // A QProcess can be neither copied nor moved, so the vector holds pointers to them.
        adds.push_back(std::make_unique<QProcess>());
        adds.back()->start(QStringLiteral(TARLODICT), {"add", "owl", QString::number(i)});
    }
    int stored = 0, found = 0;
    // Waiting for them one after another is enough, as all six were started before. Exit code 0
    // means that this program stored the word and 1 that it found it stored; any other code is in
    // neither sum and makes the counts fail.
    for (const auto &add : adds) {
        QVERIFY(add->waitForFinished(60000));
        QCOMPARE(add->exitStatus(), QProcess::NormalExit);
        stored += add->exitCode() == 0;
        found += add->exitCode() == 1;
    }
    QCOMPARE(stored, 1);
    QCOMPARE(found, 5);
    const QByteArray after = Fixture::readFile();
    QCOMPARE(after.size(), before.size() + 302);
    QCOMPARE(after.left(before.size()), before);
    // The length byte 3 and the word are compared, but not the translation: each program brings
    // its own number, and any of the six may have been the first.
    QCOMPARE(after.mid(before.size(), 4), QByteArray("\x03owl"));
}

void TestToolCommands::busyDictionary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("holdMs"); // how long another program keeps the writers' turn; 0: throughout
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");

    // Two lines are expected: the notice that the command is waiting, and then the failure once it
    // gives up. The short rows expect neither.
    const QByteArray busy = "tarlodict: Dic.dat: waiting while another program writes it\n"
                            "tarlodict: Dic.dat: Another program is writing the dictionary. Please try again\n";
    // A turn that ends within half a second is waited for without a word.
    QTest::newRow("add after a short turn") << QStringList{"add", "eel", "угорь"} << 200 << 0 << QByteArray();
    QTest::newRow("import after a short turn") << QStringList{"import", "words.tsv"} << 200 << 0 << QByteArray();
    // Busy for good: exit 75, for the caller to try again.
    QTest::newRow("add while another program writes") << QStringList{"add", "eel", "угорь"} << 0 << 75 << busy;
    QTest::newRow("delete while another program writes") << QStringList{"delete", "cat"} << 0 << 75 << busy;
}

void TestToolCommands::busyDictionary()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, holdMs);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", cp1251("кот")}});
    Fixture::writeFile(before);
    Fixture::writeFile("eel\tугорь\n", "words.tsv");
    OtherWriter other;
    // The lock is taken before the tool starts, so the tool is certain to find the dictionary
    // busy.
    QVERIFY(other.lock());
    // The thread is declared after the writer it refers to, and is left empty when the lock is to
    // be kept throughout.
    std::thread release;
    if (holdMs > 0)
        release = std::thread([&other, holdMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            other.unlock();
        });

    const ToolRun run = runTool(arguments);
    // The thread must be joined before the comparisons. One that fails returns from the function,
    // and destroying a thread that is still joinable ends the whole test program; the thread also
    // uses the writer object, which goes at the same time.
    if (release.joinable())
        release.join();

    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
    const QByteArray eel = Fixture::record("eel", cp1251("угорь"));
    // After a short wait both add and import have to give the same file, the old record and the
    // new one. After giving up, the file must be untouched.
    QCOMPARE(Fixture::readFile(), exitCode == 0 ? before + eel : before);
}

void TestToolCommands::aFileOfNulsSuggestsNothing()
{
    // Every record an empty word, as a sparse file reads: an empty word is no suggestion.
    ScratchDir dir;
    // The length bytes are zero as well, so all twenty records have an empty word. From "a" the
    // empty text is one edit away, near enough to be offered if it were not left out.
    Fixture::writeFile(QByteArray(20 * qsizetype(DictEntry::RecordSize), '\0'));
    const ToolRun run = runTool({"lookup", "a"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
}

void TestToolCommands::syncConflictCopyMerged_data()
{
    QTest::addColumn<QStringList>("policy");
    QTest::addColumn<QByteArray>("merged");
    // This machine's Dic.dat: cat changed to кошка, dog deleted, owl added. The other's, kept by
    // Syncthing as a conflict copy: cat as it was, dog, fox added.
    QTest::newRow("skip keeps this side's translation")
        << QStringList{} << QByteArray("cat\tкошка\nowl\tсова\ndog\tпёс\nfox\tлиса\ndog\tпёс\n");
    // The translation of "cat" changes in its place, and the new words follow in the other file's
    // order. "owl", which the other side does not have, stays.
    QTest::newRow("replace takes the other side's")
        << QStringList{"--duplicates", "replace"} << QByteArray("cat\tкот\nowl\tсова\ndog\tпёс\nfox\tлиса\ndog\tпёс\n");
    // The other side's "cat" is added as a second record after the old ones, so both translations
    // remain. Run again, even this policy must add nothing, as both are now stored.
    QTest::newRow("keep loses neither side's")
        << QStringList{"--duplicates", "keep"}
        << QByteArray("cat\tкошка\nowl\tсова\ncat\tкот\ndog\tпёс\nfox\tлиса\ndog\tпёс\n");
}

// One dictionary on two machines: the copy that Syncthing keeps of the other side's Dic.dat when
// both changed is merged with an import. What either side added is kept, and a word one side
// deleted comes back from the other. A merge run again changes nothing, also with a word the
// other side stores twice.
void TestToolCommands::syncConflictCopyMerged()
{
    QFETCH(QStringList, policy);
    QFETCH(QByteArray, merged);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кошка")}, {"owl", cp1251("сова")}}));
    // The name still ends in .dat, by which the import knows it for a dictionary file without
    // --format.
    const char *conflict = "Dic.sync-conflict-20270102-101500-ABCDEFG.dat";
    // "dog" is stored twice with the same translation on the other side. Both records are taken
    // over, and the repeated merge has to recognise both as stored, not just one.
    Fixture::writeFile(
        Fixture::records(
            {{"cat", cp1251("кот")}, {"dog", cp1251("пёс")}, {"fox", cp1251("лиса")}, {"dog", cp1251("пёс")}}),
        conflict);
    const ToolRun run = runTool(QStringList{"import", QString::fromLatin1(conflict)} + policy);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(runTool({"export"}).out, merged);
    // Merged again, as Syncthing may hand the same copy over twice: nothing changes.
    const QByteArray once = Fixture::readFile();
    const ToolRun again = runTool(QStringList{"import", QString::fromLatin1(conflict)} + policy);
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.endsWith("nothing to add: Dic.dat not changed\n"), again.out.constData());
    QCOMPARE(Fixture::readFile(), once);
}

void TestToolCommands::importFromStandardInput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("tsv") << "tsv" << QByteArray("cat\tкот\ndog\tпёс\n") << 0 << QByteArray();
    QTest::newRow("csv") << "csv" << QByteArray("cat,кот\r\ndog,пёс\r\n") << 0 << QByteArray();
    QTest::newRow("json") << "json"
                          << QByteArray("[{\"word\": \"cat\", \"translation\": \"кот\"},"
                                        " {\"word\": \"dog\", \"translation\": \"пёс\"}]")
                          << 0 << QByteArray();
    // The first line is good, the second has no tab. The source has no file name, so the message
    // says "standard input", and the good line must not have made a dictionary.
    QTest::newRow("a failure names standard input")
        << "tsv" << QByteArray("cat\tкот\ndog\n") << 2
        << QByteArray("tarlodict: standard input: line 2: no tab between the word and its translation\n");
}

// "-" is standard input, as in other tools: words piped in from another program.
void TestToolCommands::importFromStandardInput()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, error);
    ScratchDir dir;
    // The format has to be given, as the name "-" has no ending to tell it by.
    const ToolRun run =
        runTool({"import", "-", "--format", format}, QProcessEnvironment::systemEnvironment(), {}, input);
    QCOMPARE(run.err, error);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(runTool({"export"}).out, QByteArray("cat\tкот\ndog\tпёс\n"));
    else
        QVERIFY(!QFile::exists(QStringLiteral("Dic.dat")));
}

void TestToolCommands::readingCommandsFromStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    // One word a line, in any line ending; empty lines are no words.
    QTest::newRow("lookup -") << QStringList{"lookup", "--json", "-"} << QByteArray("cat\n\ndog\r\nёж") << 0
                              << QByteArray(
                                     "{\"query\": \"cat\", \"words\": [\"cat\", \"cats\"], \"translation\": "
                                     "\"кот\", \"found\": \"cat\", \"by\": \"word\"}\n"
                                     "{\"query\": \"dog\", \"words\": [], \"translation\": null, \"found\": null, "
                                     "\"by\": null}\n"
                                     "{\"query\": \"ёж\", \"words\": [], \"translation\": null, \"found\": null, "
                                     "\"by\": null}\n");
    // The words read from standard input are put where the "-" stands among the arguments, so the
    // answer for "dog" comes between the other two.
    QTest::newRow("lookup - between words")
        << QStringList{"lookup", "cats", "-", "cat"} << QByteArray("dog\n") << 0
        << QByteArray("==> cats <==\ncats\n\nкоты\nмного\n\n==> dog <==\n\n==> cat <==\ncat\ncats\n\nкот\n");
    // No words were asked for, so none was found: exit code 1, without a message.
    QTest::newRow("lookup - of nothing") << QStringList{"lookup", "-"} << QByteArray() << 1 << QByteArray();
    // Here the translation is given whole, its line break written as \n, while the plain output of
    // search shows a single line of it. Each match stays on one line of output.
    QTest::newRow("search --json") << QStringList{"search", "--json", "кот"} << QByteArray() << 0
                                   << QByteArray("{\"word\": \"cat\", \"translation\": \"кот\"}\n"
                                                 "{\"word\": \"cats\", \"translation\": \"коты\\nмного\"}\n");
}

// Words from another program, one a line, and output for another program, one JSON object a
// line.
void TestToolCommands::readingCommandsFromStandardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"cats", cp1251("коты\r\nмного")}}));
    const ToolRun run = runTool(arguments, QProcessEnvironment::systemEnvironment(), {}, input);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
}

void TestToolCommands::quietSaysNothingButFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QByteArray>("catAfter"); // what lookup cat prints after the command
    const QByteArray kept("cat\n\nкот\n");
    // The option is accepted before the command and after it, and in its short and its long form;
    // the rows take turns.
    QTest::newRow("add") << QStringList{"-q", "add", "dog", "пёс"} << 0 << QByteArray() << kept;
    QTest::newRow("add --duplicates replace")
        << QStringList{"add", "--quiet", "--duplicates", "replace", "cat", "кошка"} << 0 << QByteArray()
        << QByteArray("cat\n\nкошка\n");
    QTest::newRow("change") << QStringList{"-q", "change", "cat", "кошка"} << 0 << QByteArray()
                            << QByteArray("cat\n\nкошка\n");
    // After this the look-up of "cat" finds nothing and prints nothing, which the last column
    // shows by being empty.
    QTest::newRow("delete") << QStringList{"delete", "--quiet", "cat"} << 0 << QByteArray() << QByteArray();
    QTest::newRow("import") << QStringList{"import", "-q", "words.tsv"} << 0 << QByteArray() << kept;
    QTest::newRow("import --dry-run") << QStringList{"-q", "import", "words.tsv", "--dry-run"} << 0 << QByteArray()
                                      << kept;
    // The words go into a folder that has no dictionary yet. Without the option a line would tell
    // that one was created, and that line must be missing too. The current folder's dictionary is
    // not the one written, so "cat" is as before.
    QTest::newRow("import into a new dictionary")
        << QStringList{"--dictionary-folder", "new", "-q", "import", "words.tsv"} << 0 << QByteArray() << kept;
    QTest::newRow("a failure is still told")
        << QStringList{"-q", "add", "cat", "кошка"} << 1
        << QByteArray("tarlodict: add: \"cat\" is stored already; nothing added\n") << kept;
    QTest::newRow("a change that finds nothing") << QStringList{"-q", "change", "owl", "сова"} << 1
                                                 << QByteArray("tarlodict: change: \"owl\" is not stored\n") << kept;
}

// -q leaves out what a script does not need: that a word was added, changed or deleted, that a
// dictionary was made, the import's summary, a wait for another program; failures, and what
// reading commands find, stay.
void TestToolCommands::quietSaysNothingButFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, error);
    QFETCH(QByteArray, catAfter);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    Fixture::writeFile("owl\tсова\n", "words.tsv");
    QVERIFY(QDir().mkdir(QStringLiteral("new")));
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, error);
    QCOMPARE(run.exitCode, exitCode);
    // The second run shows what the first did, since the first may say nothing about it. It has
    // the option as well: what a look-up finds is its result and is printed all the same.
    QCOMPARE(runTool({"-q", "lookup", "cat"}).out, catAfter);
}

void TestToolCommands::exportForReadersReadBack_data()
{
    QTest::addColumn<QStringList>("exported"); // the export's arguments; the first file is what import reads
    // The file's name has to be the last argument of each row, because the test takes it from
    // there for the import.
    QTest::newRow("stardict") << QStringList{"--format", "stardict", "-o", "out/mine.ifo"};
    QTest::newRow("dictd") << QStringList{"--format", "dictd", "-o", "out/mine.index"};
    QTest::newRow("another Dic.dat") << QStringList{};
    QTest::newRow("tsv") << QStringList{"-o", "out/mine.tsv"};
}

// An export for other readers or as tsv, or the Dic.dat itself, imported into an empty folder
// gives back the records as they were, in file order: a word stored twice twice, the same
// record twice, a user's braces and brackets, indents and line breaks, articles that the
// readers' exports write as one entry each in their two records, and no phrase drawn from a
// translation that holds one, as from a dictionary's article.
void TestToolCommands::exportForReadersReadBack()
{
    QFETCH(QStringList, exported);
    ScratchDir dir;
    // "dog" appears three times, apart and side by side, and two of these records are equal. "give
    // up" inside a translation could be taken for a phrase and stored as a word. The words are not
    // in alphabetical order, so an export that sorts them must still let the import restore the
    // file's order.
    const QByteArray records = Fixture::records({{"dog", cp1251("собака")},
                                                 {"give", cp1251("давать; give up бросать")},
                                                 {"cat", cp1251("{кот} [кошка]\r\n  домашний\r\n")},
                                                 {"dog", cp1251("пёс")},
                                                 {"dog", cp1251("пёс")},
                                                 {cp1251("ёж"), ""},
                                                 {"long", "1) " + std::string(200, 'a')},
                                                 {"long (02)", "2) " + std::string(100, 'b')},
                                                 // Cut where a line begins that no marker begins.
                                                 {"see", "1) " + std::string(200, 'a')},
                                                 {"see (02)", "see also " + std::string(100, 'b')},
                                                 {"Tea", cp1251("чай")}});
    Fixture::writeFile(records);
    // With no export arguments the dictionary itself is imported, which holds an import of a
    // Dic.dat to the same result as the other formats.
    QString source = QStringLiteral("Dic.dat");
    if (!exported.isEmpty()) {
        QVERIFY(QDir().mkdir(QStringLiteral("out")));
        const ToolRun run = runTool(QStringList{"export"} + exported);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        source = exported.last();
    }
    QVERIFY(QDir().mkdir(QStringLiteral("back")));
    // A tsv is a user's own words, of which the same one twice is skipped unless added again.
    const QStringList policy = source.endsWith(u".tsv") ? QStringList{"--duplicates", "add"} : QStringList{};
    const ToolRun imported = runTool(QStringList{"--dictionary-folder", "back", "import", source} + policy);
    QCOMPARE(imported.err, QByteArray());
    QCOMPARE(imported.exitCode, 0);
    // Whole files are compared, not just the texts: the number of records, their order and the
    // bytes behind each text all have to agree.
    QCOMPARE(Fixture::readFile("back/Dic.dat"), records);
}

void TestToolCommands::outputIntoDescriptors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toFile"); // standard output sent to a file, not a pipe
    QTest::addColumn<QByteArray>("out");
    const QByteArray tsv("cat\tкот\ndog\tпёс\n");
    // The name exists already, and no --force is given: a descriptor is written into, not
    // replaced, so the question of replacing it does not come up.
    QTest::newRow("export -o /dev/stdout") << QStringList{"export", "-o", "/dev/stdout"} << false << tsv;
    QTest::newRow("export -o /dev/stdout into a file") << QStringList{"export", "-o", "/dev/stdout"} << true << tsv;
    QTest::newRow("export -o /dev/fd/1") << QStringList{"export", "--format", "csv", "-o", "/dev/fd/1"} << false
                                         << QByteArray("cat,кот\r\ndog,пёс\r\n");
    QTest::newRow("export -o /dev/null") << QStringList{"export", "-o", "/dev/null"} << false << QByteArray();
    QTest::newRow("export -o /dev/null, forced")
        << QStringList{"export", "-o", "/dev/null", "--force"} << false << QByteArray();
    // Report and summary go to the same stream here, and the report comes first and whole, then
    // the summary.
    QTest::newRow("import --report -")
        << QStringList{"import", "words.tsv", "--report", "-"} << false
        << QByteArray("skipped as a duplicate: cat\nentries read: 2\nadded: 1\nskipped as duplicates: 1\n"
                      "words the dictionary has, their articles skipped whole: 1\n"
                      "written: Dic.dat\n");
    // Standard output is a file here, so opening it afresh by the name /dev/stdout could empty it
    // or start again at its beginning. Both texts have to be in it, one after the other, as with a
    // pipe.
    QTest::newRow("import --report /dev/stdout into a file")
        << QStringList{"import", "words.tsv", "--dry-run", "--report", "/dev/stdout"} << true
        << QByteArray("skipped as a duplicate: cat\nentries read: 2\nadded: 1\nskipped as duplicates: 1\n"
                      "words the dictionary has, their articles skipped whole: 1\n"
                      "dry run: Dic.dat not changed\n");
}

// Names of descriptors and devices are written into as a shell's redirection writes, without
// --force, and nothing takes their place: /dev/stdout stays a link, and a file that standard
// output goes to gets the output.
void TestToolCommands::outputIntoDescriptors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, toFile);
    QFETCH(QByteArray, out);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("пёс")}}));
    Fixture::writeFile("cat\tкошка\nowl\tсова\n", "words.tsv");
    QProcess process;
    // The output goes straight to a file in this case, so the process object has nothing to read
    // and the file is read instead. The tool is started without runTool() because the output has
    // to be set before the start.
    if (toFile)
        process.setStandardOutputFile(QStringLiteral("out.txt"));
    process.start(QStringLiteral(TARLODICT), arguments);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(toFile ? Fixture::readFile("out.txt") : process.readAllStandardOutput(), out);
    QVERIFY(QFileInfo(QStringLiteral("/dev/stdout")).isSymLink());
    QVERIFY(!QFile::exists(QStringLiteral("-")));
}

// A program that writes a word and waits for its answer gets it before it writes the next: a
// look-up of standard input serves as a coprocess.
void TestToolCommands::lookupAnswersEachLineAsItComes()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"bank", cp1251("берег")}, {"peace", cp1251("мир")}}));
    QProcess process;
    process.start(QStringLiteral(TARLODICT), {"lookup", "--json", "-"});
    QVERIFY(process.waitForStarted());
    process.write("bank\n");
    QByteArray answered;
    // Input is still open while this waits. A tool that kept its answer until the end of input
    // would leave the loop after a minute with nothing read, and the comparison below would fail.
    while (!answered.contains('\n') && process.waitForReadyRead(60000))
        answered += process.readAllStandardOutput();
    QCOMPARE(answered, QByteArray("{\"query\": \"bank\", \"words\": [\"bank\"], \"translation\": \"берег\", \"found\": "
                                  "\"bank\", \"by\": \"word\"}\n"));
    // The tool must still be waiting for the next word. If it had ended after one answer, the
    // second word would have nobody to read it.
    QCOMPARE(process.state(), QProcess::Running);
    process.write("peace\n");
    // Closing the input is what ends the tool; without it the wait for its end would run out.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardOutput(),
             QByteArray("{\"query\": \"peace\", \"words\": [\"peace\"], \"translation\": \"мир\", \"found\": "
                        "\"peace\", \"by\": \"word\"}\n"));
    QCOMPARE(process.exitCode(), 0);
}

void TestToolCommands::linesOfStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // Blanks around a word are taken off, and a line of blanks counts as empty and gets no answer.
    // The words are looked up with their case, so "Cat" does not list "cat" and "cats".
    QTest::newRow("spaces and tabs around a word")
        << QStringList{"lookup", "--json", "-"} << QByteArray("  cat  \n\tCat\t\r\n   \n") << 0
        << QByteArray("{\"query\": \"cat\", \"words\": [\"cat\", \"cats\"], \"translation\": \"кот\", \"found\": "
                      "\"cat\", \"by\": \"word\"}\n"
                      "{\"query\": \"Cat\", \"words\": [\"Cat\"], \"translation\": \"Кот\", \"found\": \"Cat\", "
                      "\"by\": \"word\"}\n")
        << QByteArray();
    // The good lines are answered; the bad one is told with its number, and the exit code says
    // at the end that not every line was answered.
    QTest::newRow("a line that is not UTF-8")
        << QStringList{"lookup", "--json", "-"} << QByteArray("cat\nca\xfft\ncats") << 2
        << QByteArray("{\"query\": \"cat\", \"words\": [\"cat\", \"cats\"], \"translation\": \"кот\", \"found\": "
                      "\"cat\", \"by\": \"word\"}\n"
                      "{\"query\": \"cats\", \"words\": [\"cats\"], \"translation\": \"коты\\nмного\", \"found\": "
                      "\"cats\", \"by\": \"word\"}\n")
        << QByteArray("tarlodict: lookup: standard input: line 2: not valid UTF-8\n");
    // The two bytes look like a UTF-8 sequence but are an overlong form, which is not valid. With
    // no good line there is no answer, and the exit code is 2, not the 1 of a word that is not
    // found.
    QTest::newRow("nothing but a line that is not UTF-8")
        << QStringList{"lookup", "-"} << QByteArray("\xc0\xaf\n") << 2 << QByteArray()
        << QByteArray("tarlodict: lookup: standard input: line 1: not valid UTF-8\n");
    // Each word is answered under its header, one word too, since more may come.
    QTest::newRow("one word") << QStringList{"lookup", "-"} << QByteArray("cats\n") << 0
                              << QByteArray("==> cats <==\ncats\n\nкоты\nмного\n") << QByteArray();
    // The query is printed in the header, so an escape sequence in it could act on a terminal;
    // control characters are shown as U+FFFD. The carriage return in "ca\rt" does not come before
    // a line feed, so it ends no line and is part of the word.
    QTest::newRow("control characters in headers")
        << QStringList{"lookup", "-"} << QByteArray("c\x1b[2Jat\nca\rt\n") << 1
        << QByteArray("==> c\xef\xbf\xbd[2Jat <==\n\n==> ca\xef\xbf\xbdt <==\n") << QByteArray();
    QTest::newRow("control characters in headers of arguments")
        << QStringList{"lookup", "cat", "do\x1bg"} << QByteArray() << 0
        << QByteArray("==> cat <==\ncat\ncats\n\nкот\n\n==> do\xef\xbf\xbdg <==\n") << QByteArray();
    // Case aside, several words in one scan find what each finds alone: the translation of the
    // word as given where it is stored, else of the last equal but for case.
    QTest::newRow("case aside")
        << QStringList{"lookup", "-i", "--json", "-"} << QByteArray("CAT\ncat\nCats\nDOG\n") << 0
        << QByteArray("{\"query\": \"CAT\", \"words\": [\"Cat\", \"cat\", \"cats\"], \"translation\": \"Кот\", "
                      "\"found\": \"Cat\", \"by\": \"case\"}\n"
                      "{\"query\": \"cat\", \"words\": [\"Cat\", \"cat\", \"cats\"], \"translation\": \"кот\", "
                      "\"found\": \"cat\", \"by\": \"word\"}\n"
                      "{\"query\": \"Cats\", \"words\": [\"cats\"], \"translation\": \"коты\\nмного\", \"found\": "
                      "\"cats\", \"by\": \"case\"}\n"
                      "{\"query\": \"DOG\", \"words\": [], \"translation\": null, \"found\": null, \"by\": null}\n")
        << QByteArray();
    // After --translation the "-" is the word looked for. The input is not read: "cat" is stored
    // and would have been found, but the result is that of a word not stored.
    QTest::newRow("the word - of --translation")
        << QStringList{"lookup", "--translation", "-"} << QByteArray("cat\n") << 1 << QByteArray() << QByteArray();
    // One argument gives the same object as the first line of the row above, so the single look-up
    // and the one for several words agree.
    QTest::newRow("case aside, one word as several")
        << QStringList{"lookup", "-i", "--json", "CAT"} << QByteArray() << 0
        << QByteArray("{\"query\": \"CAT\", \"words\": [\"Cat\", \"cat\", \"cats\"], \"translation\": \"Кот\", "
                      "\"found\": \"Cat\", \"by\": \"case\"}\n")
        << QByteArray();
}

void TestToolCommands::linesOfStandardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    ScratchDir dir;
    // "cat" and "Cat" are two words with different translations, "Cat" being the later record.
    // That is why "CAT" gets "Кот", while the lists above put "Cat" before "cat".
    Fixture::writeFile(
        Fixture::records({{"cat", cp1251("кот")}, {"Cat", cp1251("Кот")}, {"cats", cp1251("коты\r\nмного")}}));
    const ToolRun run = runTool(arguments, QProcessEnvironment::systemEnvironment(), {}, input);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void TestToolCommands::exportTellsWhatItLeavesOut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("damaged");     // records with a length byte above its field's capacity
    QTest::addColumn<QByteArray>("tail"); // bytes after the last whole record
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("damaged records") << QStringList{} << 2 << QByteArray()
                                     << QByteArray("tarlodict: export: Dic.dat: 2 records damaged (length bytes above "
                                                   "50 or 250), left out\n");
    QTest::newRow("one damaged record, to a file")
        << QStringList{"-o", "out.tsv"} << 1 << QByteArray()
        << QByteArray("tarlodict: export: Dic.dat: 1 record damaged (length bytes above 50 or 250), left out\n");
    // The four bytes are the beginning of a record for "cow", given with their length and with the
    // literal split, because the "c" would otherwise belong to the hexadecimal escape. The word is
    // readable but the record is not complete, so it is left out.
    QTest::newRow("a torn last record") << QStringList{"--format", "json"} << 0
                                        << QByteArray("\x03"
                                                      "cow",
                                                      4)
                                        << QByteArray("tarlodict: export: Dic.dat: a torn last record of 4 bytes, "
                                                      "left out\n");
    // Each kind of damage gets a line of its own, records first, and the wording follows the
    // number: three records, one byte.
    QTest::newRow("both, for readers")
        << QStringList{"--format", "stardict", "-o", "mine.ifo"} << 3 << QByteArray("x")
        << QByteArray("tarlodict: export: Dic.dat: 3 records damaged (length bytes above 50 or 250), left out\n"
                      "tarlodict: export: Dic.dat: a torn last record of 1 byte, left out\n");
    QTest::newRow("a sound file") << QStringList{} << 0 << QByteArray() << QByteArray();
}

// A damaged file is never exported as if it were sound: the sound records are written, what
// was left out is told, and the exit code is 1, as for check's findings.
void TestToolCommands::exportTellsWhatItLeavesOut()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, damaged);
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, err);
    ScratchDir dir;
    QByteArray file = Fixture::record("cat", cp1251("кот"));
    // The damaged records stand between "cat" and "owl", so the export has to go on after them to
    // reach the last sound one.
    for (int i = 0; i < damaged; ++i) {
        QByteArray bad = Fixture::record("dog", cp1251("пёс"));
        // The damage alternates: the first, third and so on get a word length of 51, the others a
        // translation length of 251, each one above what its field holds. Three records therefore
        // have both kinds.
        bad[i % 2 == 0 ? 0 : 51] = char(i % 2 == 0 ? 51 : 251);
        file += bad;
    }
    file += Fixture::record("owl", cp1251("сова")) + tail;
    Fixture::writeFile(file);
    const ToolRun run = runTool(QStringList{"export"} + arguments);
    QCOMPARE(run.err, err);
    // The code follows from whether something was told, so a message without the exit code 1, or
    // the code without a message, fails.
    QCOMPARE(run.exitCode, err.isEmpty() ? 0 : 1);
    // What was written holds the sound records alone.
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("out.tsv")))
        QCOMPARE(arguments.isEmpty() ? run.out : Fixture::readFile("out.tsv"), QByteArray("cat\tкот\nowl\tсова\n"));
    // A StarDict export is three files in a format of its own, so it is checked by importing it
    // again: just the two sound records may come back.
    if (arguments.contains(QStringLiteral("mine.ifo"))) {
        QVERIFY(QDir().mkdir(QStringLiteral("back")));
        QCOMPARE(runTool({"--dictionary-folder", "back", "import", "mine.ifo"}).exitCode, 0);
        QCOMPARE(Fixture::readFile("back/Dic.dat"),
                 Fixture::records({{"cat", cp1251("кот")}, {"owl", cp1251("сова")}}));
    }
}

void TestToolCommands::whereTheWordsGo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folderVariable"); // TARLODICT_FOLDER; unset when empty
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("made"); // the Dic.dat the command made
    QTest::newRow("add in the current folder")
        << QStringList{"add", "owl", "сова"} << QString()
        << QByteArray("created a new dictionary: ./Dic.dat\n\"owl\" added\n") << "Dic.dat";
    QTest::newRow("add --duplicates replace in another folder")
        << QStringList{"--dictionary-folder", "words", "add", "--duplicates", "replace", "owl", "сова"} << QString()
        << QByteArray("created a new dictionary: words/Dic.dat\n\"owl\" added\n") << "words/Dic.dat";
    QTest::newRow("import") << QStringList{"import", "words.tsv"} << QString()
                            << QByteArray("entries read: 1\nadded: 1\ncreated a new dictionary: ./Dic.dat\n")
                            << "Dic.dat";
    QTest::newRow("add into the folder TARLODICT_FOLDER names")
        << QStringList{"add", "owl", "сова"} << "words"
        << QByteArray("created a new dictionary: words/Dic.dat\n\"owl\" added\n") << "words/Dic.dat";
    // The variable names "words", but the option wins and the word goes to the current folder.
    QTest::newRow("an option over TARLODICT_FOLDER")
        << QStringList{"add", "owl", "сова", "--dictionary-folder", "."} << "words"
        << QByteArray("created a new dictionary: ./Dic.dat\n\"owl\" added\n") << "Dic.dat";
    // The dictionary in "stored" exists, so no line tells of a new one. The last column is empty,
    // which fits neither name in the check below: no Dic.dat may appear in the other two places.
    QTest::newRow("a dictionary that exists")
        << QStringList{"add", "owl", "сова"} << "stored" << QByteArray("\"owl\" added\n") << QString();
}

// A command that makes a Dic.dat says where, and TARLODICT_FOLDER names the folder of every
// command given no folder option: the front's look-up and the full tool's alike.
void TestToolCommands::whereTheWordsGo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folderVariable);
    QFETCH(QByteArray, out);
    QFETCH(QString, made);
    ScratchDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("words")));
    QVERIFY(QDir().mkdir(QStringLiteral("stored")));
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}), "stored/Dic.dat");
    Fixture::writeFile("owl\tсова\n", "words.tsv");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable may be set for the person who runs the test and would then send the words
    // elsewhere, so it is taken out before a row sets its own value.
    environment.remove(QStringLiteral("TARLODICT_FOLDER"));
    if (!folderVariable.isEmpty())
        environment.insert(QStringLiteral("TARLODICT_FOLDER"), folderVariable);
    const ToolRun run = runTool(arguments, environment);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
    // Both possible places are checked in each row, so a dictionary made in the right folder and a
    // second one in the wrong folder would also be found.
    const QStringList everyDicDat = {"Dic.dat", "words/Dic.dat"};
    for (const QString &name : everyDicDat)
        QCOMPARE(QFile::exists(name), name == made);
    // A look-up in the same environment reads where the word went: the front for a plain
    // word, the full tool for one it folds.
    if (folderVariable.isEmpty() || made != QStringLiteral("words/Dic.dat"))
        return;
    // "owł" is folded to "owl" to be found, since Windows-1251 has no ł, yet the answer repeats
    // the query as it was typed. Apart from that the two answers must be the same, whichever way
    // they were made.
    for (const char *word : {"owl", "owł"}) {
        const ToolRun lookup = runTool({"lookup", "--json", word}, environment);
        QCOMPARE(lookup.out,
                 QByteArray("{\"query\": \"") + word
                     + "\", \"words\": [\"owl\"], \"translation\": \"сова\", \"found\": \"owl\", \"by\": \"word\"}\n");
    }
}

void TestToolCommands::missingFoldersNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");
    // The innermost folder is named, dic/mine, though its parent is missing too. The message has
    // the output's name first, as the other messages about files do.
    QTest::newRow("export -o into a missing folder")
        << QStringList{"export", "--format", "stardict", "-o", "dic/mine/mine.ifo"}
        << QByteArray("tarlodict: dic/mine/mine.ifo: the folder dic/mine does not exist\n");
    QTest::newRow("export -o, a file in a missing folder")
        << QStringList{"export", "-o", "dic/words.tsv"}
        << QByteArray("tarlodict: dic/words.tsv: the folder dic does not exist\n");
    QTest::newRow("import --report into a missing folder")
        << QStringList{"import", "words.tsv", "--report", "dic/report.txt"}
        << QByteArray("tarlodict: dic/report.txt: the folder dic does not exist\n");
    QTest::newRow("import of a file in a missing folder")
        << QStringList{"import", "dic/words.csv"}
        << QByteArray("tarlodict: dic/words.csv: the folder dic does not exist\n");
    // This is the same wording as for a missing dictionary folder in usageErrors_data, where the
    // command only reads. A folder named by the option is not created by an import either.
    QTest::newRow("import into a missing dictionary folder")
        << QStringList{"--dictionary-folder", "other", "import", "words.tsv"}
        << QByteArray("tarlodict: the dictionary folder other does not exist\n");
    // The folder of this file exists, so here the file is what is missing, and the wording is the
    // one for a missing Dic.dat.
    QTest::newRow("a missing file") << QStringList{"import", "missing.csv"}
                                    << QByteArray("tarlodict: missing.csv: File not found\n");
}

// What is missing is named as what it is: a folder as a folder, a file in the one wording the
// dictionary's own failures use.
void TestToolCommands::missingFoldersNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    Fixture::writeFile("owl\tсова\n", "words.tsv");
    const QByteArray before = Fixture::readFile();
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(Fixture::readFile(), before);
    // The commands must not make the missing folder in order to succeed, nor leave it behind after
    // the failure.
    QVERIFY(!QFile::exists(QStringLiteral("dic")));
}

void TestToolCommands::closedOutputTold_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("after"); // the Dic.dat after the command
    const QByteArray cat = Fixture::record("cat", cp1251("кот"));
    QTest::newRow("the front's look-up") << QStringList{"lookup", "cat"} << cat;
    // Windows-1251 has no ä, so the word has to be folded first, which the front leaves to the
    // full tool. Both have to notice the closed output by themselves.
    QTest::newRow("the full tool's look-up") << QStringList{"lookup", "cät"} << cat;
    QTest::newRow("export") << QStringList{"export"} << cat;
    // What add prints never goes into the file it opened in standard output's place.
    QTest::newRow("add") << QStringList{"add", "owl", "сова"} << cat + Fixture::record("owl", cp1251("сова"));
}

// A standard output the shell closed (`>&-`) is told in words, and nothing goes astray.
void TestToolCommands::closedOutputTold()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    Fixture::writeFile(Fixture::record("cat", cp1251("кот")));
    // The function runs in the child process before the tool starts, so the tool begins without
    // descriptor 1. The next file it opened would then get that number, as the lowest one free,
    // and printed text would land in that file, which is why the dictionary is compared
    // afterwards.
    const ToolRun run = runTool(arguments, QProcessEnvironment::systemEnvironment(), [] { ::close(STDOUT_FILENO); });
    QCOMPARE(run.err, QByteArray("tarlodict: standard output is closed: nothing could be printed\n"));
    // The add ends with exit code 2 although its word was stored, because what it had to say could
    // not be printed.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(Fixture::readFile(), after);
}

// This main function makes a QCoreApplication and no graphical one, so the tests run without a
// display. The moc file is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
