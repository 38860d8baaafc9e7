#include "SocketLink.h"

#include "SMTPSocket.h"

bool SocketLink::Pause(long milliseconds) { return CSMTPSocket::Pause(milliseconds); }

SocketLink::SocketLink() : owned(new CSMTPSocket), socket(owned.get()) {}

SocketLink::SocketLink(CSMTPSocket& shared) : socket(&shared) {}

SocketLink::~SocketLink() { Close(); }

bool SocketLink::Connect(const wxString& host, unsigned short port)
{
    Close();
    if (port == 0 || host.empty())
        return false;
    socket->socket.SetTimeout(kConnectTimeoutSeconds);
    connected = socket->Connect(host, port);
    lost = false;
    return connected;
}

long SocketLink::ReadWaiting(char* buffer, size_t size)
{
    if (!connected || lost || size == 0 || !socket->IsData())
        return 0;
    size_t n = socket->Read(buffer, size);
    if (n == 0) {
        // IsData() said something happened and nothing came: the peer is gone.
        if (socket->Error() || !socket->IsConnected())
            lost = true;
        return 0;
    }
    return static_cast<long>(n);
}

bool SocketLink::Lost()
{
    if (!connected)
        return false;
    if (!lost && !socket->IsConnected())
        lost = true;
    return lost;
}

void SocketLink::Close()
{
    if (connected) {
        socket->Discard();
        socket->Close();
    }
    connected = false;
    lost = false;
}
