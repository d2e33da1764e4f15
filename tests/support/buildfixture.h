/*
 * Builds the inputs of the build tests: files written with their folders, a one-picture ICO file,
 * outside tools run to the end, a runtime kit and a filled reference project. makeRuntimeKit
 * writes sources into a scratch folder, has the MinGW tools turn them into two programs with
 * makeIcon's picture as resource, then adds dummy kit files. referenceProject starts from a reset
 * document, fills scripts, language texts and pools, and writes every media file it names under
 * `media` through writeFile.
 */
#pragma once

// A small reference project with media files on disk, and a runtime kit
// made in the test: tiny PE32 and PE32+ programs with a "MAINICON" group
// (built with the MinGW binutils), dummy libraries and pictures.

#include "model/data/project.h"

#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/texts/uitext.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace buildfixture {

using namespace bramblet;

struct Run
{
    // Stays -1 when the tool crashed or could not start, so only a normal end with status 0 counts
    // as success.
    int exitCode = -1;
    QByteArray out;
};

namespace detail {

// Low byte first, as ICO and BMP fields are little-endian.
inline void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

inline void put32(QByteArray &b, quint32 v)
{
    // Low half first, so 40 becomes the bytes 28 00 00 00.
    detail::put16(b, quint16(v & 0xFFFF));
    detail::put16(b, quint16(v >> 16));
}

} // namespace detail

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders, so paths such as "one/bg.png" can be written into an empty
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A file that cannot be opened is skipped without any report.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be read yields "<missing>" rather than empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A 32-bit icon of one colour: the BMP header gives twice the height because the pixels are
// followed by a one-bit mask, whose rows are padded to four bytes; for size 16 that is 40 + 1024 +
// 64 = 1128 bytes after the 22-byte ICO header.
inline QByteArray makeIcon(int size, quint32 colour)
{
    QByteArray bmp;
    detail::put32(bmp, 40);
    detail::put32(bmp, quint32(size));
    detail::put32(bmp, quint32(size * 2));
    detail::put16(bmp, 1);
    detail::put16(bmp, 32);
    // Compression, image size, both resolutions and both colour counts, all zero.
    for (int i = 0; i < 6; ++i)
        detail::put32(bmp, 0);
    for (int i = 0; i < size * size; ++i)
        detail::put32(bmp, colour);
    bmp.append(QByteArray((size + 31) / 32 * 4 * size, '\0'));
    QByteArray ico;
    // Reserved, type 1 for an icon, then one image.
    detail::put16(ico, 0);
    detail::put16(ico, 1);
    detail::put16(ico, 1);
    ico.append(char(size));
    ico.append(char(size));
    // No palette, then the reserved byte.
    ico.append(char(0));
    ico.append(char(0));
    detail::put16(ico, 1);
    detail::put16(ico, 32);
    detail::put32(ico, quint32(bmp.size()));
    // The picture starts at byte 22, right after the 6-byte header and the one 16-byte entry.
    detail::put32(ico, 22);
    return ico + bmp;
}

inline Run run(const QString &program, const QStringList &args, const QString &folder = {})
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    // Waits without a time limit; standard error is not kept.
    p.waitForFinished(-1);
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
             p.readAllStandardOutput() };
}

inline bool makeRuntimeKit(const QString &folder)
{
    const QString d = folder;
    QDir().mkpath(d + "/src");
    const QString s = d + "/src";
    writeFile(s + "/old.ico", makeIcon(16, 0xFF0000FF));
    writeFile(s + "/res.rc", "MAINICON ICON \"old.ico\"\n");
    writeFile(s + "/start.s", ".globl _start\n_start:\n ret\n.data\n.long 42\n");
    // The MinGW linker has no default script here; a small one will do.
    writeFile(s + "/pe.x",
              "SECTIONS\n{\n  . = SIZEOF_HEADERS;\n"
              "  . = ALIGN(__section_alignment__);\n"
              "  .text __image_base__ + __section_alignment__ : { *(.text) }\n"
              "  .data BLOCK(__section_alignment__) : { *(.data) }\n"
              "  .rsrc BLOCK(__section_alignment__) : { *(.rsrc) *(SORT(.rsrc$*)) }\n"
              "  /DISCARD/ : { *(*) }\n}\n");
    // The && chain stops at the first failing step; pe-i386, --32 and i386pe build the 32-bit
    // program engine.dat, the defaults and i386pep the 64-bit engine.da2, both beside `src`.
    const bool ok =
        run("x86_64-w64-mingw32-windres",
            { "--preprocessor=cpp", "-F", "pe-i386", "res.rc", "-O", "coff", "-o", "res32.o" }, s)
                .exitCode
            == 0
        && run("x86_64-w64-mingw32-windres",
               { "--preprocessor=cpp", "res.rc", "-O", "coff", "-o", "res64.o" }, s)
                .exitCode
            == 0
        && run("x86_64-w64-mingw32-as", { "--32", "start.s", "-o", "start32.o" }, s).exitCode == 0
        && run("x86_64-w64-mingw32-as", { "start.s", "-o", "start64.o" }, s).exitCode == 0
        && run("x86_64-w64-mingw32-ld",
               { "-e", "_start", "-m", "i386pe", "-T", "pe.x", "start32.o", "res32.o", "-o",
                 "../engine.dat" },
               s)
                .exitCode
            == 0
        && run("x86_64-w64-mingw32-ld",
               { "-e", "_start", "-m", "i386pep", "-T", "pe.x", "start64.o", "res64.o", "-o",
                 "../engine.da2" },
               s)
                .exitCode
            == 0;
    // The scratch sources go away even when a tool failed.
    QDir(s).removeRecursively();
    for (const char *name : { "bass.dll", "bass_fx.dll", "delzip192.dll", "font.png", "font.xml",
                              "hole.png", "greynoise1.jpg", "greynoise2.jpg", "greynoise3.jpg",
                              "greynoise4.jpg", "colornoise1.jpg", "colornoise2.jpg",
                              "colornoise3.jpg", "colornoise4.jpg", "scanlines.png" })
        writeFile(d + '/' + name, QByteArray("kit:") + name);
    return ok;
}

inline std::unique_ptr<bramblet::Project> referenceProject(const QString &media)
{
    setUiLanguage("EN");
    ProjectDocument document(std::make_unique<Project>());
    resetProject(document);
    // The reset project is moved out of the document, which is dropped on return.
    auto pp = std::make_unique<Project>(std::move(document.project()));
    Project &p = *pp;
    p.gameSettings.projectName = "Moor";
    p.gameSettings.startScript = "Start";
    p.gameSettings.taskbarRoom = "hall";
    p.fonts.fill(1, "DejaVu Sans")->size = 12;

    auto script = [](std::initializer_list<QString> lines) {
        return Script(QStringList(lines));
    };
    p.cutscenes.fill(1, "start")->script =
        script({ "speech(bob;Hello there;hello.wav)", "playsound(door.wav)" });
    // The offspeech call spans two script lines.
    p.cutscenes.fill(2, "intro")->script = script({ "offspeech(x;y;Far away;", "far.ogg)" });
    ItemDefinition *key = p.items.fill(1, "key");
    key->script = script({ "showinfo(A key;true)" });
    key->frame[1][1][2] = "textout(1;Score)";
    p.objects.fill(1, "doorobj");
    p.characters.fill(1, "bobchar");
    p.roomChars.fill(1, "bob");
    Room *hall = p.rooms.fill(1, "hall");
    hall->script = script({ "textout(1;Score)" });
    hall->placedObjects.fill(1, "door")->script = script({ "speech(bob;Hi;dontwait)" });
    p.rooms.fill(2, "yard");

    // The language texts list the same strings and sound files the scripts use.
    LanguageTexts &o = p.languages[0];
    o.speech = { "*NEU*Hello there", "Hi" };
    o.voicespeech = { "hello.wav" };
    o.offspeech = { "Far away" };
    o.voiceoffspeech = { "far.ogg" };
    o.showinfo = { "A key" };
    o.textout = { "Score" };

    auto add = [&](MediaPool &pool, int slot, const QString &name, const QString &file,
                   const QByteArray &bytes) {
        writeFile(media + '/' + file, bytes);
        pool.fill(slot, name)->folder = media + '/' + file;
    };
    add(p.imagePool, 1, "bg", "one/bg.png", "png-bytes");
    add(p.imagePool, 2, "load", "one/Load.JPEG", "jpeg-bytes");
    // Same file name as slot 1 but in another folder.
    add(p.imagePool, 3, "bg2", "two/bg.png", "other-png");
    // 3000 bytes, larger than the other media files.
    add(p.soundPool, 1, "door", "door.wav", QByteArray(3000, 'd'));
    add(p.soundPool, 2, "hello", "hello.wav", "hello");
    p.loadingImage = "load";
    return pp;
}

} // namespace buildfixture
