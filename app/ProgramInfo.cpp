/*
 * Answers the informational options with text fixed at compile time, through C library calls
 * alone, so it needs no application object; the caller gets an exit code, or an empty optional
 * when the start should go on.
 */
#include "app/ProgramInfo.h"

#include "EngineVersion.h"

#include <cstdio>
#include <cstring>

namespace {

// Written with fputs, which adds no newline, so the last line must carry its own.
const char *const Usage =
    "Usage: kelvro [ADDRESS | FILE]...\n"
    "\n"
    "Opens each address (kelvro.example, https://127.0.0.1:8080/page) or local\n"
    "file or folder in a tab of its own, in order; without one, an empty page.\n"
    "\n"
    "One Kelvro runs per history file: started again while it runs, Kelvro\n"
    "hands its addresses to the running one, which opens them, and ends.\n"
    "\n"
    "Files:\n"
    "  kv.dll beside the program (or ~/.local/share/Kelvro/kv.dll when that\n"
    "      folder cannot be written)   the visited addresses, one a line\n"
    "  ~/.config/Kelvro/hkcu.ini       the settings\n"
    "  ~/.local/share/Kelvro/profile/  what sites keep (cookies, site data)\n"
    "  ~/.cache/Kelvro/profile/        the disk cache\n"
    "\n"
    "Options:\n"
    "  --help       this text\n"
    "  --version    the version of Kelvro and of its browser engine\n";

} // namespace

std::optional<int> answerInformationRequest(int argc, char **argv)
{
    // The first match wins wherever it stands: "page.html --version --help" prints only the
    // version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Kelvro %s\n%s\n", KELVRO_VERSION, KELVRO_ENGINE_VERSION);
            return 0;
        }
    }
    // Not 0, which already means an answered request.
    return std::nullopt;
}
