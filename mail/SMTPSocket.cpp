#include "SMTPSocket.h"

#include <wx/time.h>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace {

// Length of one wait slice; the wait hook runs between slices.
constexpr long kSliceMs = 50;

CSMTPSocket::WaitHook waitHook = nullptr;

wxLongLong NowMs()
{
    return wxGetUTCTimeMillis();
}

} // namespace

struct CSMTPSocket::TlsState
{
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t credentials = nullptr;
    int fd = -1;

    ~TlsState()
    {
        if (session)
            gnutls_deinit(session);
        if (credentials)
            gnutls_certificate_free_credentials(credentials);
    }

    // Transport functions over the descriptor of the wx socket. The
    // framework keeps that descriptor blocking (wxSOCKET_BLOCK), so each
    // call asks not to wait (MSG_DONTWAIT): gnutls then reports "again" and
    // the wait is done in slices with its time-out, instead of in the
    // system's recv or send for as long as the peer keeps silent.
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    static ssize_t Push(gnutls_transport_ptr_t ptr, const void* data, size_t size)
    {
        auto* self = static_cast<TlsState*>(ptr);
        ssize_t r = ::send(self->fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0)
            gnutls_transport_set_errno(self->session, errno);
        return r;
    }

    static ssize_t Pull(gnutls_transport_ptr_t ptr, void* data, size_t size)
    {
        auto* self = static_cast<TlsState*>(ptr);
        ssize_t r = ::recv(self->fd, data, size, MSG_DONTWAIT);
        if (r < 0)
            gnutls_transport_set_errno(self->session, errno);
        return r;
    }
};

void CSMTPSocket::SetWaitHook(WaitHook hook)
{
    waitHook = hook;
}

CSMTPSocket::WaitHook CSMTPSocket::GetWaitHook()
{
    return waitHook;
}

CSMTPSocket::CSMTPSocket()
    : socket(wxSOCKET_BLOCK)
{
}

CSMTPSocket::~CSMTPSocket()
{
    Close();
}

bool CSMTPSocket::Connect(const wxString& host, int port)
{
    Close();
    // A port outside the 16-bit range would wrap to another service.
    if (host.empty() || port < 1 || port > 65535)
        return false;
    wxIPV4address address;
    if (!address.Hostname(host) || !address.Service(static_cast<unsigned short>(port)))
        return false;
    open = xConnect(address, socket.GetTimeout());
    return open;
}

bool CSMTPSocket::xConnect(wxIPV4address& address, long timeoutSeconds)
{
    // A blocking socket would sit in the system's connect for minutes
    // whatever its time-out, so the connect is started on a fresh framework
    // socket without wxSOCKET_BLOCK. The flag comes back as soon as the
    // attempt is under way: waits on a socket without it run the GUI event
    // loop inside the framework, which only the wait hook may do here. The
    // wait is then done in slices with the hook between them.
    const wxSocketFlags flags = socket.GetFlags();
    RenewSocket(flags & ~wxSOCKET_BLOCK);
    bool connected = socket.Connect(address, false);
    if (connected) {
        socket.SetFlags(flags);
        return true;
    }
    if (socket.LastError() != wxSOCKET_WOULDBLOCK) {
        RenewSocket(flags);  // refused at once
        return false;
    }
    socket.SetFlags(flags);
    const wxLongLong deadline = NowMs() + timeoutSeconds * 1000;
    while (NowMs() < deadline)
    {
        if (socket.WaitOnConnect(0, kSliceMs))
        {
            connected = socket.IsConnected();
            break;  // established, refused or failed
        }
        if (waitHook)
            waitHook();
    }
    if (!connected)
        RenewSocket(flags);  // drops the failed attempt
    return connected;
}

void CSMTPSocket::RenewSocket(wxSocketFlags flags)
{
    // The framework cannot change the blocking flag of a socket whose
    // attempt has failed, so the member is made anew in place (callers keep
    // referring to it); the time-out carries over.
    const long timeout = socket.GetTimeout();
    socket.~wxSocketClient();
    new (&socket) wxSocketClient(flags);
    socket.SetTimeout(timeout);
}

bool CSMTPSocket::IsConnected() const
{
    return open && !lost && socket.IsOk();
}

bool CSMTPSocket::IsTls() const
{
    return tls != nullptr;
}

bool CSMTPSocket::Error() const
{
    return failed;
}

bool CSMTPSocket::IsData()
{
    if (!open)
        return false;
    // A lost connection counts as "something to read": the read then
    // moves nothing and reports the error.
    if (lost)
        return true;
    if (tls && gnutls_record_check_pending(tls->session) > 0)
        return true;
    return socket.IsOk() && socket.IsData();
}

void CSMTPSocket::MarkLost()
{
    lost = true;
    failed = true;
}

std::size_t CSMTPSocket::Read(char* buffer, std::size_t n)
{
    lastCount = 0;
    if (!open || n == 0)
        return 0;
    if (lost)
    {
        failed = true;
        return 0;
    }
    if (tls)
    {
        const ssize_t r = gnutls_record_recv(tls->session, buffer, n);
        if (r > 0)
            lastCount = static_cast<std::size_t>(r);
        else if (r != GNUTLS_E_AGAIN && r != GNUTLS_E_INTERRUPTED)
            MarkLost(); // 0 is the peer's close; anything else a broken session
        return lastCount;
    }
    // The framework's Read would wait when nothing is there; only read
    // what is known to be waiting (or the news of a lost connection).
    if (!socket.IsOk() || !socket.IsData())
        return 0;
    const wxUint32 chunk = static_cast<wxUint32>(std::min<std::size_t>(n, 0x7fffffff));
    socket.Read(buffer, chunk);
    lastCount = socket.LastReadCount();
    if (lastCount == 0)
        MarkLost(); // readable yet nothing came: the peer has closed
    return lastCount;
}

void CSMTPSocket::Discard()
{
    // Bounded, so a peer that keeps sending cannot hold the caller here.
    char drop[4096];
    for (int i = 0; i < 1024 && IsConnected() && IsData(); ++i)
    {
        if (Read(drop, sizeof drop) == 0)
            break;
    }
    lastCount = 0;
    failed = false;
}

bool CSMTPSocket::WaitFor(bool forWrite, long milliseconds)
{
    if (milliseconds < 0)
        milliseconds = socket.GetTimeout() * 1000;
    const wxLongLong deadline = NowMs() + milliseconds;
    for (;;)
    {
        if (!IsConnected())
            return !forWrite && open && lost;
        if (!forWrite && tls && gnutls_record_check_pending(tls->session) > 0)
            return true;
        const long left = (deadline - NowMs()).ToLong();
        const long slice = std::max(0L, std::min(kSliceMs, left));
        const bool ready = forWrite ? socket.WaitForWrite(0, slice)
                                    : socket.WaitForRead(0, slice);
        if (ready)
            return true;
        if (!IsConnected())
            return false;
        if (NowMs() >= deadline)
            return false;
        if (waitHook)
            waitHook();
    }
}

bool CSMTPSocket::WaitForData(long milliseconds)
{
    return WaitFor(false, milliseconds);
}

bool CSMTPSocket::Send(const wxString& text, int length)
{
    // UTF-8 never fails; for the ASCII texts of the protocols it is the
    // text itself.
    const wxScopedCharBuffer bytes = text.ToUTF8();
    std::size_t n = bytes.length();
    if (length >= 0 && static_cast<std::size_t>(length) < n)
        n = static_cast<std::size_t>(length);
    return Send(bytes.data(), n);
}

bool CSMTPSocket::Send(const char* data, std::size_t length)
{
    if (!IsConnected())
        return false;
    if (!tls)
        return SendPlain(data, length);
    const wxLongLong deadline = NowMs() + socket.GetTimeout() * 1000;
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t r = gnutls_record_send(tls->session, data + done, length - done);
        if (r > 0)
        {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r != GNUTLS_E_AGAIN && r != GNUTLS_E_INTERRUPTED)
        {
            MarkLost();
            return false;
        }
        const long left = (deadline - NowMs()).ToLong();
        if (left <= 0 || !WaitFor(gnutls_record_get_direction(tls->session) == 1, left))
            return false;
    }
    return true;
}

bool CSMTPSocket::SendPlain(const char* data, std::size_t length)
{
    // The descriptor is written directly: MSG_NOSIGNAL turns a closed peer
    // into an error instead of a signal that would end the process, and
    // MSG_DONTWAIT keeps a peer that reads nothing from holding the system's
    // send beyond the time-out (the framework keeps the descriptor blocking).
    const int fd = static_cast<int>(socket.GetSocket());
    const wxLongLong deadline = NowMs() + socket.GetTimeout() * 1000;
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t r = ::send(fd, data + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0)
        {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const long left = (deadline - NowMs()).ToLong();
            if (left <= 0 || !WaitFor(true, left))
                return false;
            continue;
        }
        MarkLost();
        return false;
    }
    return true;
}

void CSMTPSocket::Close()
{
    if (tls)
    {
        // Best effort: tell the peer, but never wait for it.
        gnutls_bye(tls->session, GNUTLS_SHUT_WR);
        tls.reset();
    }
    if (socket.IsOk())
        socket.Close();
    open = false;
    lost = false;
    failed = false;
    lastCount = 0;
}

bool CSMTPSocket::StartTls(const wxString& host, const wxString& caFile, wxString* why)
{
    auto fail = [&](const wxString& reason) {
        if (why)
            *why = reason;
        tls.reset();
        failed = true;
        return false;
    };
    if (!IsConnected())
        return fail("not connected");
    if (tls)
        return fail("TLS is already active");

    auto state = std::make_unique<TlsState>();
    state->fd = static_cast<int>(socket.GetSocket());
    if (gnutls_certificate_allocate_credentials(&state->credentials) < 0)
        return fail("cannot allocate TLS credentials");
    if (caFile.empty())
    {
        if (gnutls_certificate_set_x509_system_trust(state->credentials) <= 0)
            return fail("the system trust store holds no certificates");
    }
    else if (gnutls_certificate_set_x509_trust_file(state->credentials, caFile.utf8_str(),
                                                    GNUTLS_X509_FMT_PEM) <= 0)
    {
        return fail("cannot read the trusted certificates from " + caFile);
    }
    if (gnutls_init(&state->session, GNUTLS_CLIENT) < 0)
        return fail("cannot create a TLS session");
    gnutls_set_default_priority(state->session);
    gnutls_credentials_set(state->session, GNUTLS_CRD_CERTIFICATE, state->credentials);

    const wxScopedCharBuffer hostBytes = host.ToUTF8();
    unsigned char ip[16];
    const bool isAddress = inet_pton(AF_INET, hostBytes.data(), ip) == 1
                           || inet_pton(AF_INET6, hostBytes.data(), ip) == 1;
    // Server name indication is for DNS names only.
    if (!isAddress)
        gnutls_server_name_set(state->session, GNUTLS_NAME_DNS, hostBytes.data(), hostBytes.length());
    // The handshake fails unless the chain and the host name check out.
    gnutls_session_set_verify_cert(state->session, hostBytes.data(), 0);

    gnutls_transport_set_ptr(state->session, state.get());
    gnutls_transport_set_push_function(state->session, &TlsState::Push);
    gnutls_transport_set_pull_function(state->session, &TlsState::Pull);

    const wxLongLong deadline = NowMs() + socket.GetTimeout() * 1000;
    for (;;)
    {
        const int r = gnutls_handshake(state->session);
        if (r == GNUTLS_E_SUCCESS)
            break;
        if (r == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR)
        {
            const unsigned status = gnutls_session_get_verify_cert_status(state->session);
            gnutls_datum_t text{};
            wxString reason = "certificate not trusted";
            if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) == 0)
            {
                reason = wxString::FromUTF8(reinterpret_cast<const char*>(text.data), text.size);
                gnutls_free(text.data);
            }
            return fail(reason);
        }
        if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED || !gnutls_error_is_fatal(r))
        {
            const long left = (deadline - NowMs()).ToLong();
            if (left <= 0)
                return fail("TLS handshake timed out");
            tls = std::move(state); // WaitFor looks at tls for pending data
            const bool ready = WaitFor(gnutls_record_get_direction(tls->session) == 1, left);
            state = std::move(tls);
            if (!ready)
                return fail("TLS handshake timed out or the connection was lost");
            continue;
        }
        return fail(wxString::FromUTF8(gnutls_strerror(r)));
    }
    tls = std::move(state);
    return true;
}
