/*
 * Tests the mapping from errno to an error kind, each kind's fixed German message, and the
 * exceptions built from them. RaiseErrno throws an EQmError whose kind comes from
 * ErrorKindFromErrno. Its message is the kind's own text where the errno has a dedicated kind,
 * else the system's strerror text. FileOpenError keeps separate reasons for a refused open and a
 * link loop. ErrorKindTexts must list the kinds in the order checked here.
 */
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(ExceptionsTest, ErrnoMapsToTheKindOfTheReadErrorList)
{
    struct Case {
        int err;
        bool folder;
        TErrorKind kind;
    };
    // The folder flag matters only for ENOENT: it gives ekFolderNotFound for a folder and
    // ekFileNotFound for a file. ENOTDIR is a missing folder either way. Permission, loop, I/O and
    // descriptor-limit errors all fall to ekUnknown.
    const Case cases[] = {
        {ENAMETOOLONG, true, ekPathTooLong},
        {EINVAL, false, ekInvalidArgument},
        {EILSEQ, true, ekInvalidArgument},
        {ENOTDIR, false, ekFolderNotFound},
        {ENOTDIR, true, ekFolderNotFound},
        {ENOENT, true, ekFolderNotFound},
        {ENOENT, false, ekFileNotFound},
        {EACCES, true, ekUnknown},
        {EPERM, false, ekUnknown},
        {ELOOP, true, ekUnknown},
        {EIO, false, ekUnknown},
        {EMFILE, true, ekUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorKindFromErrno(c.err, c.folder), c.kind) << c.err << " " << c.folder;
}

TEST(ExceptionsTest, EachKindCarriesItsGermanMessage)
{
    struct Case {
        TErrorKind kind;
        const char* message;
    };
    const Case cases[] = {
        {ekPathTooLong, "Der angegebene Pfad ist zu lang"},
        {ekInvalidArgument, "Ungültige Zeichen im Pfad"},
        {ekPathFormatNotSupported, "Das Pfadformat wird nicht unterstützt"},
        {ekFolderNotFound, "Der angegebene Pfad wurde nicht gefunden"},
        {ekFileNotFound, "Die angegebene Datei wurde nicht gefunden"},
        {ekUnknown, "Unbekannter Fehler"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorKindMessage(c.kind), QString::fromUtf8(c.message));
        // Building an error from a kind alone must give it that kind's message.
        const EQmError error(c.kind);
        EXPECT_EQ(error.Kind(), c.kind);
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        // what() must hold the same text as Message() in UTF-8 bytes, since it is compared against
        // the UTF-8 literal, umlauts included.
        EXPECT_STREQ(error.what(), c.message);
    }
    // The table has exactly one row per kind, in the order of the cases above. A kind added
    // without a row, or rows out of order, fails here.
    ASSERT_EQ(ErrorKindTexts().size(), std::size(cases));
    for (size_t i = 0; i < ErrorKindTexts().size(); ++i)
        EXPECT_EQ(ErrorKindTexts()[i].Kind, cases[i].kind) << "table order";
}

// Every error number gives a reason: the message of its kind where it has one of
// its own, else the system's text, never "Unbekannter Fehler".
TEST(ExceptionsTest, EachErrnoGivesItsKindsMessageOrTheSystemsText)
{
    struct Case {
        int err;
        bool folder;
        const char* kindMessage; // null: the system's text
    };
    const Case cases[] = {
        {ENAMETOOLONG, false, "Der angegebene Pfad ist zu lang"},
        {EINVAL, true, "Ungültige Zeichen im Pfad"},
        {ENOTDIR, false, "Der angegebene Pfad wurde nicht gefunden"},
        {ENOENT, true, "Der angegebene Pfad wurde nicht gefunden"},
        {ENOENT, false, "Die angegebene Datei wurde nicht gefunden"},
        {EACCES, true, nullptr}, // what listing /proc/1/map_files gives
        {EPERM, true, nullptr},
        {ELOOP, false, nullptr},
        {EIO, false, nullptr},
        {EMFILE, true, nullptr},
        {EOVERFLOW, false, nullptr},
        {ESTALE, true, nullptr},
        {4095, false, nullptr}, // a number the system has no name for
    };
    for (const Case& c : cases) {
        // The expected text is built the same way the code under test is required to build it:
        // strerror decoded from the local 8-bit encoding.
        const QString expected =
            c.kindMessage ? QString::fromUtf8(c.kindMessage) : QString::fromLocal8Bit(std::strerror(c.err));
        EXPECT_EQ(ErrnoMessage(c.err, c.folder), expected) << c.err;
        try {
            // Reaching ADD_FAILURE means RaiseErrno returned instead of throwing.
            RaiseErrno(c.err, c.folder);
            ADD_FAILURE() << "no exception";
        } catch (const EQmError& e) {
            // Kind and message can part: EACCES throws with kind ekUnknown, yet its message is the
            // system's text and not "Unbekannter Fehler".
            EXPECT_EQ(e.Kind(), ErrorKindFromErrno(c.err, c.folder)) << c.err;
            EXPECT_EQ(e.Message(), expected) << c.err;
        }
        if (!c.kindMessage) {
            EXPECT_EQ(SystemErrorText(c.err), expected) << c.err;
            // Even errno 4095, which the system has no name for, must not fall back to the
            // unknown-kind message.
            EXPECT_NE(expected, ErrorKindMessage(ekUnknown)) << c.err;
        }
    }
    // A refused open and a link loop keep their own reasons; other numbers give
    // the same reason as any call.
    EXPECT_EQ(FileOpenError(EACCES).Message(), NotReadableReasonText(nrAccessDenied));
    EXPECT_EQ(FileOpenError(ELOOP).Message(), NotReadableReasonText(nrLinkLoop));
    // EIO has no reason of its own for a failed open, so FileOpenError shows the same strerror
    // text as any other call.
    EXPECT_EQ(FileOpenError(EIO).Message(), QString::fromLocal8Bit(std::strerror(EIO)));
}

TEST(ExceptionsTest, RaiseErrnoThrowsTheProjectType)
{
    try {
        RaiseErrno(ENOENT, false);
        FAIL() << "no exception";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekFileNotFound);
    }
    // A message passed in explicitly replaces the kind's default text.
    const EQmError own(ekUnknown, QStringLiteral("Das Profil konnte nicht geladen werden."));
    EXPECT_EQ(own.Message(), QStringLiteral("Das Profil konnte nicht geladen werden."));
}

} // namespace
