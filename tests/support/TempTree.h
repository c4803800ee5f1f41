#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace qmtest {

/// A temporary folder tree built with raw POSIX calls, so names may hold bytes
/// that are not UTF-8 and paths may pass PATH_MAX. Removed with everything in it
/// (again by raw calls: Qt's removal loses such names) when it dies. Relative
/// paths are raw bytes below the root; helpers fail the test when a call fails.
class TTempTree {
public:
    TTempTree();
    ~TTempTree();
    TTempTree(const TTempTree&) = delete;
    TTempTree& operator=(const TTempTree&) = delete;

    /// The root's absolute path (ASCII, no trailing "/").
    [[nodiscard]] const QByteArray& Root() const { return FRoot; }
    /// Root() + "/" + rel.
    [[nodiscard]] QByteArray Path(QByteArrayView rel) const;

    void MakeFolder(QByteArrayView rel) const;
    void MakeFile(QByteArrayView rel, QByteArrayView content = {}) const;
    void MakeSymLink(QByteArrayView rel, QByteArrayView target) const;
    void MakeFifo(QByteArrayView rel) const;

    /// Creates nested folders below rel (which must exist), each name
    /// `nameLength` bytes, one mkdirat at a time relative to the one before, until
    /// the nested part is at least minLength bytes long. Returns rel plus the
    /// nested part. Paths this long cannot be used whole by any path-based call.
    [[nodiscard]] QByteArray MakeDeepFolders(QByteArrayView rel, int minLength, int nameLength = 200) const;
    /// The names in the folder rel (empty: the root), read with raw calls, in byte
    /// order, without "." and "..".
    [[nodiscard]] QList<QByteArray> Names(QByteArrayView rel = {}) const;
    /// The bytes of the file rel, read with raw calls; "<missing>" when it cannot
    /// be opened.
    [[nodiscard]] QByteArray Contents(QByteArrayView rel) const;

    /// Creates a file at a path of any length (opened folder by folder).
    void MakeFileDeep(QByteArrayView rel, QByteArrayView content = {}) const;

private:
    QByteArray FRoot;
};

} // namespace qmtest
