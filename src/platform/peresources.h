#pragma once

#include <QString>
#include <QtGlobal>

namespace bramblet {

// Why an icon could not be put into a Windows program file; the caller
// words the message. The program file is unchanged after any failure.
enum class IconReplaceError {
    None,
    CannotReadProgram,
    NotAProgram, // not a PE32/PE32+ file, or its resources are damaged
    CannotReadIcon,
    NotAnIcon, // not a .ico file, or a damaged one
    NoSuchGroup, // the name is neither an existing group nor a number
    NoRoomForResources, // the grown resources fit nowhere in the file's layout
    CannotWrite,
};

struct IconReplaceFailure
{
    IconReplaceError kind = IconReplaceError::None;
    QString systemReason; // the operating system's own text, when there is one
};

// A Windows language identifier: primary language in the low 10 bits.
constexpr quint16 makeLanguageId(int primary, int sub)
{
    return quint16((sub << 10) | primary);
}
constexpr quint16 kLanguageEnglishUs = makeLanguageId(0x09, 0x01);

// The name every Windows program's main icon group goes by.
inline constexpr char kMainIconGroup[] = "MAINICON";

// Puts the images of the .ico file `iconPath` into the icon group
// `groupName` of the PE32 or PE32+ program `programPath`, in `language`,
// replacing the group's earlier icons (in every language, so no stale
// variant can still be shown). "MAINICON" is added when the program has
// none; any other name must name an existing group or be a group number.
// Other resources keep their content; the file is replaced atomically.
bool replaceIconGroup(const QString &programPath, const QString &groupName, const QString &iconPath,
                      quint16 language, IconReplaceFailure *failure = nullptr);

} // namespace bramblet
