// A stand-in for the tile decoder (lumo_tiles), for elevation_test to give the reader a decoder
// that misbehaves on cue. Called as the decoder is ("describe <file>..." or "grid <file> <out>"),
// it does what the first word of each file says:
//   hang        writes its process id into "<file>.pid" (and, for grid, half a grid into <out>),
//               then waits for ever
//   spin        works for ever
//   allocate N  asks for N MiB at once and touches them; answers only if it got them
//   exit N      ends with that status and no answer
//   say TEXT    answers TEXT as it is
// Anything else is answered as a file that is no tile. It links nothing but the C++ library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void act(const std::string &path, const char *out)
{
    std::ifstream file(path);
    std::string word;
    file >> word;
    if (word == "hang") {
        if (out) {
            std::ofstream grid(out, std::ios::binary);
            grid << "lumoalt1 half written";
        }
        std::ofstream(path + ".pid") << getpid() << '\n';
        for (;;)
            pause();
    }
    if (word == "spin") {
        volatile unsigned long turns = 0;
        for (;;)
            turns = static_cast<unsigned long>(turns) + 1;
    }
    if (word == "allocate") {
        std::size_t mebibytes = 0;
        file >> mebibytes;
        void *memory = std::malloc(mebibytes << 20);
        if (!memory)
            std::exit(3);
        std::memset(memory, 1, mebibytes << 20);
        std::printf("refused unreadable the stand-in got %zu MiB\n", mebibytes);
        std::fflush(stdout);
        std::free(memory);
        return;
    }
    if (word == "exit") {
        int status = 0;
        file >> status;
        std::exit(status);
    }
    if (word == "say") {
        std::string text;
        std::getline(file, text);
        std::printf("%s\n", text.substr(text.empty() ? 0 : 1).c_str());
        std::fflush(stdout);
        return;
    }
    std::printf("refused unreadable not a tile for the stand-in\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 3 && arguments[0] == "grid") {
        act(arguments[1], arguments[2].c_str());
        return 0;
    }
    if (arguments.size() >= 2 && arguments[0] == "describe") {
        for (std::size_t k = 1; k < arguments.size(); ++k)
            act(arguments[k], nullptr);
        return 0;
    }
    return 2;
}
