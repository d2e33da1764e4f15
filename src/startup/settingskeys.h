#pragma once

// The editor's settings file and every key and fixed value it holds, as
// they stand in the file. They must never change: older editors and the
// game tools read the same file.

namespace bramblet {

inline constexpr char kSettingsFile[] = "config.ini";

namespace SettingsKey {
inline constexpr char language[] = "Lang";
inline constexpr char graphicsApi[] = "API_selected";
inline constexpr char restartEditor[] = "Restart Bramblet";
inline constexpr char backup[] = "Backup";
inline constexpr char toolbar[] = "Toolbar";
inline constexpr char silentDelete[] = "Silentdelete";
inline constexpr char poolSplitter[] = "Panelteiler";
inline constexpr char panelWidth[] = "Drawpanel";
inline constexpr char openPath[] = "Openpath";
inline constexpr char createPath[] = "Createpath";
// The folder with the game runtime's files the builds copy.
inline constexpr char runtimeKit[] = "RuntimeKit";
inline constexpr char numberObjects[] = "NumberObj";
inline constexpr char fitImages[] = "Fit";
inline constexpr char mainWindowState[] = "Mainform";
inline constexpr char mainWindowHeight[] = "Mainform Height";
inline constexpr char mainWindowWidth[] = "Mainform Width";
inline constexpr char versionServer[] = "Versionserver";
// The "open at exit" key of each docked window, in DockedWindow order; the
// window's position keys start with the same word.
inline constexpr const char *dockedWindows[7] = { "Vorschau",  "Gegenstand", "Skript", "Objekt",
                                                  "Character", "Mauszeiger", "Raum" };
} // namespace SettingsKey

namespace SettingsValue {
inline constexpr char on[] = "an";
inline constexpr char off[] = "aus";
inline constexpr char maximised[] = "max";
inline constexpr char normal[] = "normal";
inline constexpr char yes[] = "yes";
inline constexpr char no[] = "no";
inline constexpr char missing[] = "-1";
inline constexpr char english[] = "EN";
} // namespace SettingsValue

} // namespace bramblet
