// The app's check of a game executable: the shared identification, with the refusal kept for
// the messages of the setup and the import.
#include "launcher/app/exe_check.h"

namespace app {

std::string& exe_reason() {
    static std::string reason;
    return reason;
}

int check_exe(const std::string& path, std::string& digest, int64_t& size, tv2build::Game game) {
    digest.clear();
    size = 0;
    if (path.empty()) return 0;
    tv2build::ExeFile exe;
    if (tv2build::read_exe(path.c_str(), game, exe) != 0) return 0;
    digest = exe.digest;
    size = static_cast<int64_t>(exe.length);
    tv2build::Identification id = tv2build::identify(exe, game);
    if (id.accepted) return 1;
    exe_reason() = id.reason;
    return 2;
}

} // namespace app
