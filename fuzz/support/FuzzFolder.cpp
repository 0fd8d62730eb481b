/*
 * Gives the harnesses one scratch folder per process, with file writing, reading and a crash
 * report beside it. The folder is made on the first call to Folder(), which Write makes for
 * itself, so no set-up call is needed. That first call also sets the program folder, so it must
 * come before any reader that asks for one.
 */
#include "fuzz/support/FuzzFolder.h"

#include "platform/win/ProgramFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kavo::fuzz {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        // Shared memory when there is some: a run writes thousands of files a second.
        std::error_code ignored;
        // The error_code overload turns a missing /dev/shm into false instead of an exception.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // The process id keeps parallel runs apart: process 4242 gets kavo_fuzz_4242.
        const std::filesystem::path made = base / ("kavo_fuzz_" + std::to_string(getpid()));
        std::filesystem::remove_all(made, ignored);
        std::filesystem::create_directories(made);
        kavo::SetProgramFolder(made);
        std::atexit([] {
            std::error_code left;
            std::filesystem::remove_all(Folder(), left);
        });
        return made;
    }();
    return folder;
}

std::filesystem::path Write(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = Folder() / name;
    std::error_code ignored;
    // The name may hold subfolders, so its parent is made first.
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

std::filesystem::path Write(const std::string& name, const std::string& bytes)
{
    return Write(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that did not open leaves the iterator at its end, which gives the empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Lost(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "LOST FILE: %s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace kavo::fuzz
