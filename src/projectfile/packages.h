#pragma once

#include "model/data/mediapool.h"
#include "projectfile/feedbackhooks.h"

#include <QString>
#include <functional>
#include <optional>

namespace bramblet {

class Messages;
class ProjectDocument;
class ProjectFile;
struct Project;
struct SessionState;
enum class ElementKind;

// Export and import of single characters and rooms (".adc", ".adr") and of
// whole projects with their media (".adz"). Packages come from outside:
// they are read member by member, media and pictures piece by piece into
// files, and only files of plain names are ever written, inside the import
// folders of the work folder.
// Exports copy media files piece by piece, never whole into memory, and
// are written under a temporary name that replaces the target only once
// complete.
class Packages
{
public:
    // `workDir` holds the import folders.
    Packages(ProjectDocument &document, Messages &messages, QString workDir);

    // What the windows show while it works.
    FeedbackHooks hooks;

    // What one import of a character or room may take out of its package
    // and the archives inside it, all together.
    // Each picture counts with what it takes on disk. The members of all
    // the archives one import opens, a project import's too, count
    // together, each archive's before its directory is read. The character
    // and room exports count by the same rule and refuse, before the
    // package is written, one that would take more than `importLimit`.
    static constexpr qint64 kImportLimit = qint64(1) << 30;
    // The most members the exports write for a full project, so every
    // package the editor writes imports: a room package's four texts and
    // archives beside as many pictures as an image pool holds (a character
    // package has one member fewer); a project package's project file, icon
    // and four media archives, and in each media archive one archive per
    // media folder beside the files of a full pool.
    static constexpr int kImportFileLimit = 4 + kMediaEntries;
    static constexpr int kProjectImportFileLimit = 6 + 4 * (kMediaEntries + kMediaEntries);
    qint64 importLimit = kImportLimit;
    int importFileLimit = kImportFileLimit;
    int projectImportFileLimit = kProjectImportFileLimit;

    // Removes what imports and exports ended by force left in the work
    // folder's "temp" folder, and nothing else there (each import does it
    // first, too).
    void removeLeftScratchFolders();

    // Each command asks for the file through the messages' file dialog when
    // `file` is empty. True when it completed.
    bool exportCharacter(const QString &name, const QString &file = {});
    bool exportRoom(const QString &name, const QString &file = {});
    bool importCharacter(const QString &file = {});
    bool importRoom(const QString &file = {});
    // The project is saved first; `projectFile` saves and opens it.
    bool exportProject(ProjectFile &projectFile, const QString &file = {});
    bool importProject(ProjectFile &projectFile, const QString &file = {});

    // Where imports land.
    QString characterFolder(const QString &name) const;
    QString roomFolder(const QString &name) const;
    QString projectFolder(const QString &name) const;

    static QString characterFilter()
    {
        return QStringLiteral("Character Export File (*.adc)|*.adc");
    }
    static QString roomFilter() { return QStringLiteral("Room Export File (*.adr)|*.adr"); }
    static QString projectFilter() { return QStringLiteral("Adventure Export File (*.adz)|*.adz"); }

private:
    class Busy;
    struct ImageImport;

    QString exportTarget(const QString &file, const QString &caption, const QString &suggested,
                         const QString &filter, const char *extension);
    QString importName(const QString &package, const char *extension);
    // Reads back each archive an export wrote for the package `target` as
    // the import reads it, the archives' members together within
    // `fileLimit`, with its bound on what libzip sets up and its largest
    // member: the words refusing it, or nothing.
    std::function<QString(const QString &written)>
    importCheck(const QString &target, int fileLimit, qint64 maxSetUpBytes,
                qint64 maxMemberSize) const;
    struct NamedText;
    bool writeElementPackage(const QString &target, QList<NamedText> texts,
                             const QStringList &pictures, const char *imagesMember);
    bool writeImportedImages(ImageImport &import, const QString &shown);
    void addImportedImages(const ImageImport &import);
    struct ElementImportKind;
    struct ElementImport;
    bool beginElementImport(const ElementImportKind &kind, const QString &file,
                            std::optional<Busy> &busy, ElementImport &in);
    static void addElementNode(Project &project, ElementKind kind, const QString &name, int image);

    ProjectDocument &m_doc;
    const Project &m_project; // every change goes through an edit of m_doc
    SessionState &m_session;
    Messages &m_messages;
    QString m_workDir;
};

} // namespace bramblet
