#include "TlsLayer.h"

#include "SMTPSocket.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <cerrno>
#include <memory>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace {

// A GnuTLS client session over the descriptor of the socket's framework
// socket.
class TlsLayer : public SecureLayer {
public:
    explicit TlsLayer(int fd) : fd(fd) {}

    ~TlsLayer() override
    {
        if (session)
            gnutls_deinit(session);
        if (credentials)
            gnutls_certificate_free_credentials(credentials);
    }

    long Receive(char* buffer, std::size_t n) override
    {
        // 0 is the peer's close; any other error a broken session.
        return Result(gnutls_record_recv(session, buffer, n));
    }

    long Transmit(const char* data, std::size_t n) override
    {
        return Result(gnutls_record_send(session, data, n));
    }

    bool HasPending() override { return gnutls_record_check_pending(session) > 0; }

    bool WaitsToWrite() override { return gnutls_record_get_direction(session) == 1; }

    void SayGoodbye() override { gnutls_bye(session, GNUTLS_SHUT_WR); }

    // Transport functions over the descriptor of the wx socket. The
    // framework keeps that descriptor blocking (wxSOCKET_BLOCK), so each
    // call asks not to wait (MSG_DONTWAIT): gnutls then reports "again" and
    // the wait is done in slices with its time-out, instead of in the
    // system's recv or send for as long as the peer keeps silent.
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    static ssize_t Push(gnutls_transport_ptr_t ptr, const void* data, size_t size)
    {
        auto* self = static_cast<TlsLayer*>(ptr);
        ssize_t r = ::send(self->fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0)
            gnutls_transport_set_errno(self->session, errno);
        return r;
    }

    static ssize_t Pull(gnutls_transport_ptr_t ptr, void* data, size_t size)
    {
        auto* self = static_cast<TlsLayer*>(ptr);
        ssize_t r = ::recv(self->fd, data, size, MSG_DONTWAIT);
        if (r < 0)
            gnutls_transport_set_errno(self->session, errno);
        return r;
    }

    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t credentials = nullptr;

private:
    static long Result(ssize_t r)
    {
        if (r > 0)
            return static_cast<long>(r);
        return r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED ? kAgain : kLost;
    }

    int fd;
};

} // namespace

bool StartTls(CSMTPSocket& socket, const wxString& host, const wxString& caFile, wxString* why)
{
    // A failed switch drops whatever layer the socket holds and leaves it in
    // its error state.
    auto fail = [&](const wxString& reason) {
        if (why)
            *why = reason;
        socket.SetSecureLayer(nullptr);
        return false;
    };
    if (!socket.IsConnected())
        return fail("not connected");
    if (socket.IsSecure())
        return fail("TLS is already active");

    auto layer = std::make_unique<TlsLayer>(static_cast<int>(socket.socket.GetSocket()));
    if (gnutls_certificate_allocate_credentials(&layer->credentials) < 0)
        return fail("cannot allocate TLS credentials");
    if (caFile.empty()) {
        if (gnutls_certificate_set_x509_system_trust(layer->credentials) <= 0)
            return fail("the system trust store holds no certificates");
    } else if (gnutls_certificate_set_x509_trust_file(layer->credentials, caFile.utf8_str(),
                                                      GNUTLS_X509_FMT_PEM) <= 0) {
        return fail("cannot read the trusted certificates from " + caFile);
    }
    if (gnutls_init(&layer->session, GNUTLS_CLIENT) < 0)
        return fail("cannot create a TLS session");
    gnutls_set_default_priority(layer->session);
    gnutls_credentials_set(layer->session, GNUTLS_CRD_CERTIFICATE, layer->credentials);

    const wxScopedCharBuffer hostBytes = host.ToUTF8();
    unsigned char ip[16];
    const bool isAddress = inet_pton(AF_INET, hostBytes.data(), ip) == 1 ||
                           inet_pton(AF_INET6, hostBytes.data(), ip) == 1;
    // Server name indication is for DNS names only.
    if (!isAddress)
        gnutls_server_name_set(layer->session, GNUTLS_NAME_DNS, hostBytes.data(),
                               hostBytes.length());
    // The handshake fails unless the chain and the host name check out.
    gnutls_session_set_verify_cert(layer->session, hostBytes.data(), 0);

    gnutls_transport_set_ptr(layer->session, layer.get());
    gnutls_transport_set_push_function(layer->session, &TlsLayer::Push);
    gnutls_transport_set_pull_function(layer->session, &TlsLayer::Pull);

    // The socket holds the layer from here on, so its waits look at the
    // session for data already read; a failure below drops it again.
    TlsLayer& tls = *layer;
    socket.SetSecureLayer(std::move(layer));

    const WaitDeadline deadline(socket.socket.GetTimeout() * 1000);
    for (;;) {
        const int r = gnutls_handshake(tls.session);
        if (r == GNUTLS_E_SUCCESS)
            return true;
        if (r == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) {
            const unsigned status = gnutls_session_get_verify_cert_status(tls.session);
            gnutls_datum_t text{};
            wxString reason = "certificate not trusted";
            if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) ==
                0) {
                reason = wxString::FromUTF8(reinterpret_cast<const char*>(text.data), text.size);
                gnutls_free(text.data);
            }
            return fail(reason);
        }
        if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED || !gnutls_error_is_fatal(r)) {
            const long left = deadline.LeftMs();
            if (left <= 0)
                return fail("TLS handshake timed out");
            if (!socket.WaitFor(tls.WaitsToWrite(), left))
                return fail("TLS handshake timed out or the connection was lost");
            continue;
        }
        return fail(wxString::FromUTF8(gnutls_strerror(r)));
    }
}
