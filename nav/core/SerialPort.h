// Serial-port access over the POSIX terminal interface: raw, non-blocking
// reads of what is waiting, and a close that gives the device back with the
// settings it had before we opened it.
#pragma once

#include <cstddef>
#include <termios.h>

struct SerialSettings {
    int baudRate = 19200;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;  // 5..8
    int stopBits = 1;  // 1 or 2
    bool rtsCts = false;
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device read/write, non-blocking, not as the controlling
    // terminal, raw with the given settings. A path that is not a terminal
    // (tcgetattr fails, e.g. an ordinary file) is refused. Returns the
    // descriptor, or -1.
    int Open(const char* devicePath, const SerialSettings& settings);
    // 0 on success, -1 on failure (closed port or rate the system lacks).
    int SetBaudRate(int baudRate);
    // Writes a short description of the live settings ("4800 8N1 raw") into
    // text (always NUL-terminated within size). Returns the length or -1.
    int GetSettingsText(char* text, size_t size) const;
    // Never blocks: bytes read, 0 when nothing waits, negative on error, on
    // a closed port or on a device that has gone (unplugged, hung up).
    long Read(void* buffer, size_t size);
    long Write(const void* data, size_t size);
    // Restores the saved settings and closes; nothing on a closed port.
    void Close();
    bool IsOpen() const { return fd >= 0; }

private:
    int fd = -1;
    struct termios saved {};
};

// Maps a baud rate to its termios constant; B0 when there is none.
speed_t SerialSpeedConstant(int baudRate);
