// Sornet: a client for an exchange's Level-2 (order-book depth) feed.
//
// Calling order: CreateKOVRAMdApi, Connect, ReqUserLogin, subscriptions, ReqUserLogout,
// DestoryKOVRAMdApi. The library keeps the session alive and restores it after a loss.
#ifndef KOVRAL2API_H
#define KOVRAL2API_H

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#ifdef SORNET_BUILDING_LIBRARY
#define KOVRA_API __declspec(dllexport)
#else
#define KOVRA_API __declspec(dllimport)
#endif
#else
#define KOVRA_API __attribute__((visibility("default")))
#endif

namespace KOVRA_L2 {

// ---- Requests and their result ----
//
// Every text is NUL-terminated inside its field. No request text may hold CR or LF, and neither
// `account` nor `newPassword` may hold '|'. `requestNo` is never read.

struct KOVRAUserLoginField {
    std::int32_t requestNo;
    char account[30];
    char password[30];
};

struct KOVRAPasswdChangeField {
    std::int32_t requestNo;
    char account[30];
    char newPassword[30];
    char oldPassword[30];
};

struct KOVRAUserLogoutField {
    std::int32_t requestNo;
    char account[30];
};

struct KOVRAResultField {
    std::int32_t requestNo;  ///< Always 0.
    std::int32_t errorCode;  ///< 0 success, 1 failure.
    char errorText[128];     ///< Empty on success. A server's text may end in "\r\n".
};

// ---- Quotes ----
//
// A field that the library only passes on is named after its type and byte offset. What a record
// type doesn't fill is zero. Prices are the server's doubles rounded to floats, so they can be
// infinite (the largest double arrives as +infinity) or NaN.

struct KOVRADepthLevel {
    float price;
    std::int32_t volume;
};

/// Quote types '1' (OnBestQuota) and '2' (OnArbiBestQuota).
struct KOVRABestQuotaField {
    char quoteType;
    std::int32_t recordLength;  ///< The size of this record.
    char chars8[11];            ///< Always zero.
    char contract[80];
    float float100;
    float float104;
    float float108;
    float float112;
    float float116;
    float float120;
    std::int32_t int124;
    std::int32_t int128;
    float lastPrice;
    std::int32_t int136;
    std::int32_t int140;
    std::int32_t int144;
    float float148;
    float float152;
    float float156;
    float float160;
    char chars164[8];                  ///< Always zero.
    KOVRADepthLevel leadingLevels[5];  ///< The levels before the first one with side flag '3'.
    KOVRADepthLevel side3Levels[5];    ///< The levels from that one on.
    char text252[16];
    std::int32_t int268;
    std::int32_t int272;
    float float276;
    float float280;
    std::int32_t int284;
    std::int32_t int288;
    float floats292[5];  ///< Type '1': all bits set (NaN) when the server sent none.
};

/// Quote type '4'.
struct KOVRABestPriceOrderQtyQuotaField {
    char quoteType;
    std::int32_t recordLength;
    char contract[80];
    unsigned char bytes88[96];
    char text184[16];
};

/// Quote type '5'.
struct KOVRARealTimePriceField {
    char quoteType;
    std::int32_t recordLength;
    char contract[80];
    unsigned char bytes88[8];
};

/// Quote type '6'.
struct KOVRAOrderStatisticField {
    char quoteType;
    std::int32_t recordLength;
    char contract[80];
    unsigned char bytes88[24];
};

/// Quote type '7'.
struct KOVRAMarchPriceQtyField {
    char quoteType;
    std::int32_t recordLength;
    char contract[80];
    unsigned char bytes88[120];
};

/// The callbacks. Derive from this class and keep the object alive until DestoryKOVRAMdApi has
/// returned 0.
///
/// A record lives only during its call. A callback must not throw, and while it runs its thread
/// receives nothing. It may send requests; Connect and DestoryKOVRAMdApi refuse on a receive
/// thread. With quotes by UDP, callbacks run on two threads at once.
class KOVRAL2Spi {
public:
    // The server's answers, on the session's receive thread. They include the answers to the login
    // and the subscriptions that the library sends by itself after a loss.

    virtual void OnRspUserLogin(KOVRAResultField* /*result*/) {}
    /// Also on the calling thread, when ReqUserLogout refuses with 1.
    virtual void OnRspUserLogout(KOVRAResultField* /*result*/) {}
    virtual void OnRspSubscribeMarketData(KOVRAResultField* /*result*/) {}
    virtual void OnRspUnSubscribeMarketData(KOVRAResultField* /*result*/) {}
    /// A subscribe answer that holds "all" anywhere, be it in a contract's name.
    virtual void OnRspSubscribeAll(KOVRAResultField* /*result*/) {}
    /// An unsubscribe answer that holds "all" anywhere.
    virtual void OnRspUnSubscribeAll(KOVRAResultField* /*result*/) {}
    /// Also on the calling thread, when ReqChangePassword refuses with 1.
    virtual void OnRspChangePassword(KOVRAResultField* /*result*/) {}

    // Quotes: on the session's receive thread when they come by TCP, on the UDP receive thread
    // when they come by UDP (then possibly before OnRspUserLogin has returned).

    virtual void OnBestQuota(KOVRABestQuotaField* /*quote*/) {}
    virtual void OnArbiBestQuota(KOVRABestQuotaField* /*quote*/) {}
    virtual void OnBestPriceOrderQtyQuota(KOVRABestPriceOrderQtyQuotaField* /*quote*/) {}
    virtual void OnRealTimePrice(KOVRARealTimePriceField* /*quote*/) {}
    virtual void OnOrderStatistic(KOVRAOrderStatisticField* /*quote*/) {}
    virtual void OnMarchPriceQty(KOVRAMarchPriceQtyField* /*quote*/) {}

    /// Six heartbeats in a row (about a minute) went unanswered. The session stays open.
    /// On the session's receive thread.
    virtual void OnHeartBeatLost() {}

    virtual ~KOVRAL2Spi() = default;
};

/// The library object. A process has one session, so hold one object at a time; never copy or
/// delete it. Operations may be called from any thread, and none throws.
///
/// A request returns 0 when its line has been sent; the answer follows through KOVRAL2Spi.
/// Otherwise it returns
///   - 1: refused, as the operation says, and nothing is sent;
///   - APR_EINVAL (22): a null pointer or a forbidden text, and nothing is sent or kept;
///   - APR_ENOSOCKET (20011): there is no session;
///   - another APR status: the send failed (after 0.5 s without progress: 730060 on Windows, 70007
///     elsewhere), or memory ran out.
/// A login or a change of subscriptions is kept for the next reconnection even if its send fails.
class KOVRA_API KOVRAL2Api {
public:
    /// Configures logging from ../conf/logging.properties and returns a new object, or null when
    /// memory has run out.
    static KOVRAL2Api* CreateKOVRAMdApi();

    /// Stops the library's threads, destroys the object, sets `api` to null and returns 0; no
    /// callback follows. It waits for running callbacks, so hold no lock that they take, and for
    /// a reconnection attempt under way. Call it while no other thread of yours is inside an
    /// operation, and before the library is unloaded, main returns or exit is called: not from a
    /// global's destructor, or the library's threads meet log4cxx's destroyed statics. A host whose
    /// logout is never answered can't destroy, and leaves by _Exit.
    /// Does nothing and returns 1 while a user is logged in, APR_EBUSY (70025) on a receive thread.
    static int DestoryKOVRAMdApi(KOVRAL2Api*& api);

    /// Never returns 1. The record is kept, and sent again after every loss of the session.
    virtual int ReqUserLogin(KOVRAUserLoginField* login);

    /// Opens the session, and sends nothing on it. An open session that nobody is logged in to is
    /// closed first, which waits for its running callbacks: hold no lock that they take.
    /// `serverAddress` is a list like "tcp://10.0.0.1:7000;tcp://backup:7000", tried in order.
    /// `quoteMode` is 0 for quotes by UDP, 1 for quotes on the TCP session.
    /// Returns
    ///   - 0: connected;
    ///   - 1: a user is logged in;
    ///   - -1: no address connected;
    ///   - APR_EINVAL (22): a null argument;
    ///   - APR_EBUSY (70025): called on a receive thread, or a reconnection or another Connect is
    ///     under way;
    ///   - another APR status: a thread could not start (the status's text is printed on the
    ///     standard output) or memory ran out, and no session is left open.
    virtual int Connect(char* serverAddress, KOVRAL2Spi* spi, unsigned int quoteMode);

    // The four subscription requests return 1, with no callback, while nobody is logged in.

    /// From now on a reconnection restores the listed contracts, even after a SubscribeAll.
    virtual int SubscribeMarketData(char* contracts[], int contractCount);
    virtual int UnSubscribeMarketData(char* contracts[], int contractCount);
    virtual int SubscribeAll();
    virtual int UnSubscribeAll();

    /// Unsubscribes everything, pauses 100 ms and sends the logout. The user stays logged in until
    /// OnRspUserLogout reports success. Returns 1, after OnRspUserLogout, if nobody is logged in.
    virtual int ReqUserLogout(KOVRAUserLogoutField* logout);

    /// Returns 1, after OnRspChangePassword, if nobody is logged in or a text is empty.
    /// A reconnection uses the old password until ReqUserLogin is called with the new one.
    virtual int ReqChangePassword(KOVRAPasswdChangeField* change);

    virtual ~KOVRAL2Api();
    KOVRAL2Api(const KOVRAL2Api& other);
    KOVRAL2Api& operator=(const KOVRAL2Api& other);

protected:
    KOVRAL2Api();
};

// The layouts are shared with the compiled library: a host built with another packing stops here.
#define KOVRA_SIZE(record, size) static_assert(sizeof(record) == (size), "size of " #record)
#define KOVRA_AT(record, field, offset) \
    static_assert(offsetof(record, field) == (offset), "offset of " #record "::" #field)
#define KOVRA_BLOCK_QUOTE(record, size) \
    KOVRA_SIZE(record, size);           \
    KOVRA_AT(record, recordLength, 4);  \
    KOVRA_AT(record, contract, 8);      \
    KOVRA_AT(record, bytes88, 88)

KOVRA_SIZE(KOVRAUserLoginField, 64);
KOVRA_AT(KOVRAUserLoginField, account, 4);
KOVRA_AT(KOVRAUserLoginField, password, 34);
KOVRA_SIZE(KOVRAPasswdChangeField, 96);
KOVRA_AT(KOVRAPasswdChangeField, account, 4);
KOVRA_AT(KOVRAPasswdChangeField, newPassword, 34);
KOVRA_AT(KOVRAPasswdChangeField, oldPassword, 64);
KOVRA_SIZE(KOVRAUserLogoutField, 36);
KOVRA_AT(KOVRAUserLogoutField, account, 4);
KOVRA_SIZE(KOVRAResultField, 136);
KOVRA_AT(KOVRAResultField, errorCode, 4);
KOVRA_AT(KOVRAResultField, errorText, 8);
KOVRA_SIZE(KOVRADepthLevel, 8);
KOVRA_AT(KOVRADepthLevel, volume, 4);
KOVRA_SIZE(KOVRABestQuotaField, 312);
KOVRA_AT(KOVRABestQuotaField, recordLength, 4);
KOVRA_AT(KOVRABestQuotaField, contract, 19);
KOVRA_AT(KOVRABestQuotaField, float100, 100);
KOVRA_AT(KOVRABestQuotaField, lastPrice, 132);
KOVRA_AT(KOVRABestQuotaField, leadingLevels, 172);
KOVRA_AT(KOVRABestQuotaField, side3Levels, 212);
KOVRA_AT(KOVRABestQuotaField, text252, 252);
KOVRA_AT(KOVRABestQuotaField, floats292, 292);
KOVRA_BLOCK_QUOTE(KOVRABestPriceOrderQtyQuotaField, 200);
KOVRA_AT(KOVRABestPriceOrderQtyQuotaField, text184, 184);
KOVRA_BLOCK_QUOTE(KOVRARealTimePriceField, 96);
KOVRA_BLOCK_QUOTE(KOVRAOrderStatisticField, 112);
KOVRA_BLOCK_QUOTE(KOVRAMarchPriceQtyField, 208);

#undef KOVRA_BLOCK_QUOTE
#undef KOVRA_AT
#undef KOVRA_SIZE

}  // namespace KOVRA_L2

#endif  // KOVRAL2API_H
