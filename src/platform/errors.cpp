// How a run of the program stops: an orderly end or a run-time error, both carried to main.
#include "platform/errors.h"
#include "platform/backend/backend.h"
#include <cerrno>
#include <cstdio>

RunTimeError::RunTimeError(int code_, std::string operation_, std::string file_, int cause_)
    : std::runtime_error(operation_ + " " + file_), code(code_), operation(std::move(operation_)),
      file(std::move(file_)), cause(cause_) {}

int RunTimeCodeOf(int error, int otherwise) {
    switch (error) {
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO: // a socket
    case ELOOP:
        return AccessDenied;
    default:
        return otherwise;
    }
}

static const char* CodeMeaning(int code) {
    switch (code) {
    case FileNotFound:
        return "file not found";
    case PathNotFound:
        return "path not found";
    case AccessDenied:
        return "access denied";
    case ReadError:
        return "read past end of file";
    case WriteError:
        return "disk write error";
    case FileNotOpen:
        return "file not open";
    case OutOfMemory:
        return "out of memory";
    case GraphicsError:
        return "graphics not available";
    default:
        return "input/output error";
    }
}

std::string DescribeRunTimeError(const RunTimeError& error) {
    return "quarri: " + RunTimeErrorText(error);
}

std::string RunTimeErrorText(const RunTimeError& error) {
    std::string line = "run-time error " + std::to_string(error.code) + " (" +
                       CodeMeaning(error.code) + ") while trying to " + error.operation;
    if (!error.file.empty()) {
        line += " " + error.file;
    }
    return line;
}

void ReportFailure(const std::string& lines) {
    std::fprintf(stderr, "%s\n", lines.c_str());
    std::fflush(stderr);
    BackendShowFailure(lines);
}
