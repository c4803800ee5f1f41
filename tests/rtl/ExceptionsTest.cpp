#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ExceptionsTest, ErrnoMapsToTheKindOfTheReadErrorList)
{
    struct Case {
        int err;
        bool folder;
        TErrorKind kind;
    };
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
        const EQmError error(c.kind);
        EXPECT_EQ(error.Kind(), c.kind);
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        EXPECT_STREQ(error.what(), c.message);
    }
    ASSERT_EQ(ErrorKindTexts().size(), std::size(cases));
    for (size_t i = 0; i < ErrorKindTexts().size(); ++i)
        EXPECT_EQ(ErrorKindTexts()[i].Kind, cases[i].kind) << "table order";
}

TEST(ExceptionsTest, RaiseErrnoThrowsTheProjectType)
{
    try {
        RaiseErrno(ENOENT, false);
        FAIL() << "no exception";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekFileNotFound);
    }
    const EQmError own(ekUnknown, QStringLiteral("Das Profil konnte nicht geladen werden."));
    EXPECT_EQ(own.Message(), QStringLiteral("Das Profil konnte nicht geladen werden."));
}

} // namespace
