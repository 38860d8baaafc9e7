/*
 * Opens a serial device raw and non-blocking with the chosen speed, data bits, parity, stop bits
 * and flow control, then reads and writes through the kept descriptor. Open stores the device's
 * earlier termios in saved, and Close writes it back before closing, so the destructor restores it
 * too. SerialSpeedConstant and SpeedToBaud convert between baud numbers and termios speed
 * constants for Open, SetBaudRate and GetSettingsText.
 */
#include "SerialPort.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

speed_t SerialSpeedConstant(int baudRate)
{
    switch (baudRate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        // B0 marks a rate with no constant, which Open and SetBaudRate refuse.
        return B0;
    }
}

// The inverse of SerialSpeedConstant over the listed rates; any other speed gives 0, which the
// settings text then shows.
static int SpeedToBaud(speed_t s)
{
    static const int rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int r : rates)
        if (SerialSpeedConstant(r) == s)
            return r;
    return 0;
}

SerialPort::~SerialPort() { Close(); }

int SerialPort::Open(const char* devicePath, const SerialSettings& settings)
{
    // Reopening closes the earlier device first and restores its settings.
    if (fd >= 0)
        Close();
    speed_t speed = SerialSpeedConstant(settings.baudRate);
    // dataBits is range-checked here because it indexes sizes below.
    if (!devicePath || speed == B0 || settings.dataBits < 5 || settings.dataBits > 8)
        return -1;
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK keeps the open
    // and the reads from waiting.
    int d = ::open(devicePath, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (d < 0)
        return -1;
    struct termios old {};
    if (tcgetattr(d, &old) != 0) { // not a terminal: never read ordinary files
        ::close(d);
        return -1;
    }
    struct termios t = old;
    cfmakeraw(&t);
    // Size, parity, stop-bit and flow bits are cleared so that only the requested ones get set.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // CLOCAL ignores the modem control lines and CREAD enables the receiver; dataBits 8 picks
    // sizes[3], CS8.
    t.c_cflag |= sizes[settings.dataBits - 5] | CLOCAL | CREAD;
    if (settings.parity == 'E' || settings.parity == 'O')
        t.c_cflag |= PARENB | (settings.parity == 'O' ? PARODD : 0);
    if (settings.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (settings.rtsCts)
        t.c_cflag |= CRTSCTS;
    // With VMIN and VTIME both 0, a read returns at once with whatever is waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(d, TCSANOW, &t) != 0) {
        ::close(d);
        return -1;
    }
    // saved and fd change only once every step has succeeded; each failure path has already closed
    // its own descriptor.
    saved = old;
    fd = d;
    return fd;
}

int SerialPort::SetBaudRate(int baudRate)
{
    speed_t speed = SerialSpeedConstant(baudRate);
    struct termios t {};
    if (fd < 0 || speed == B0 || tcgetattr(fd, &t) != 0)
        return -1;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    // Only the speed changes; the other settings are read back from the device and kept.
    return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : -1;
}

int SerialPort::GetSettingsText(char* text, size_t size) const
{
    struct termios t {};
    if (fd < 0 || !text || size == 0 || tcgetattr(fd, &t) != 0)
        return -1;
    int bits = 8;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        bits = 5;
        break;
    case CS6:
        bits = 6;
        break;
    case CS7:
        bits = 7;
        break;
    default:
        break;
    }
    // Example: 4800 with CS7, PARENB and PARODD and no CSTOPB gives "4800 7O1".
    char parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    int n = std::snprintf(text, size, "%d %d%c%d%s", SpeedToBaud(cfgetispeed(&t)), bits, parity,
                          (t.c_cflag & CSTOPB) ? 2 : 1, (t.c_cflag & CRTSCTS) ? " rtscts" : "");
    // As with snprintf, n is the length the full text needs, so it exceeds size - 1 when the text
    // was cut.
    return n < 0 ? -1 : n;
}

long SerialPort::Read(void* buffer, size_t size)
{
    if (fd < 0 || !buffer)
        return -1;
    ssize_t n = ::read(fd, buffer, size);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    if (n == 0) {
        // Nothing read: nothing waits, or the device has hung up, which
        // only a poll tells apart.
        pollfd p{fd, POLLIN, 0};
        // The zero-timeout poll only looks; a hang-up, error or invalid descriptor turns the empty
        // read into -1.
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return -1;
    }
    return n;
}

long SerialPort::Write(const void* data, size_t size)
{
    if (fd < 0 || !data)
        return -1;
    ssize_t n = ::write(fd, data, size);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    return n;
}

void SerialPort::Close()
{
    if (fd < 0)
        return;
    // Settings are restored before the close, and fd = -1 makes a second Close do nothing.
    tcsetattr(fd, TCSANOW, &saved);
    ::close(fd);
    fd = -1;
}
