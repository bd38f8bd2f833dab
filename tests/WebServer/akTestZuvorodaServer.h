// A small state model of the print service for the print client's tests, on
// top of the scripted test web server. The table of its paths and replies
// heads akTestZuvorodaServer.cpp.
#pragma once

#include "WebServer/akTestWebServer.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace webtest {

/// Answers every request the print client and the storefront send, as the
/// service would: accounts sign in and hold sessions by cookie (a visitor
/// without one gets an anonymous session, which keeps its own cart), designs
/// carry materials, prices, favourites, votes and a mesh in SVM bytes, edit
/// sessions take modifications and save new designs, uploads are kept, the
/// cart goes through the express checkout to a stand-in payment page; a
/// stand-in geocoder answers address searches. Runs on the web server's
/// threads; every call is safe from the test's thread.
class TestZuvorodaServer {
public:
    struct Account {
        int id = 0;
        /// The sign-in name (an e-mail address) and its password.
        std::string username, password;
        std::string firstname, lastname;
        /// As a designer: shown name, description, picture address.
        std::string displayName, description, picture;
        bool tester = false;
        /// The settings the last sign-in sent; -1 when never sent.
        int currency = -1, unit = -1;
    };
    struct Material {
        /// The service's product number.
        int product = 0;
        std::string name, description;
        /// Largest printable sizes, in centimetres.
        double maxX = 0, maxY = 0, maxZ = 0;
        /// Prints the model's own colours.
        bool color = false;
        bool isDefault = false;
        /// Price in US dollars: a start price, and per cubic centimetre of
        /// the printed box.
        double base = 0, perCubicCm = 0;
    };
    /// One modification of an edit session: its age and operation number,
    /// and the values posted.
    struct Modification {
        int age = 0, seq = 0;
        std::map<std::string, std::string> values;
    };
    struct Design {
        /// Made by the server when empty.
        std::string uuid;
        std::string name, description;
        /// The designer's account id; 0 for an anonymous upload.
        int ownerId = 0;
        bool isPublic = true;
        /// Model units at scale 1.
        double box[3] = {10, 10, 10};
        /// The designer's scale and the unit it is given in.
        double designerScale = 1;
        std::string designerUnit = "cm";
        /// The id of a fixed print size; 0 for none.
        int sizeId = 0;
        /// The "oplist" as JSON text; empty for a design without operations.
        std::string oplist;
        std::string transform = "1,0,0,0";
        bool local = false, smooth = false, comingSoon = false;
        std::set<int> favouredBy;
        /// Marks by account id.
        std::map<int, int> votes;
        /// The SVM bytes served as the design's model.
        std::string mesh;
        /// The X-Zuvoroda-Warnings header of the model's answers (JSON text);
        /// empty for none.
        std::string meshWarnings;
        /// With a status of 400 or more the model's answers fail with it and
        /// carry `meshMessage` as X-Zuvoroda-Message.
        int meshStatus = 200;
        std::string meshMessage;
        /// Of an upload: the file and the other fields posted.
        std::string uploadedFile;
        std::map<std::string, std::string> uploadFields;
        /// Of a saved edit: the session and the modifications it held.
        std::string savedFromSession;
        std::vector<Modification> modifications;
        bool finished = false;
        /// The anonymous session that uploaded it, which may see it while private.
        std::string ownerSession;
    };
    struct EditSession {
        std::string id, designUuid;
        std::vector<Modification> modifications;
        /// The service no longer knows it: its requests answer "Design not found".
        bool expired = false;
    };
    struct CartLine {
        int id = 0;
        /// The session cookie of the cart.
        std::string session;
        std::string designUuid;
        /// The edit session sold instead of the design's own model; empty for none.
        std::string editSession;
        int quantity = 0;
        int product = 0;
        /// The print scale in `unit` ("cm" or "in").
        double scale = 1;
        std::string unit = "cm";
    };
    struct Checkout {
        std::string token, session;
        std::vector<CartLine> lines;
        bool paid = false, cancelled = false;
    };
    struct Place {
        std::string formattedAddress;
        double lat = 0, lng = 0;
        double southWestLat = 0, southWestLng = 0, northEastLat = 0, northEastLng = 0;
    };

    /// `tls` as for TestWebServer. Two materials are offered from the start
    /// (products 6, the default, and 26, printing colours).
    explicit TestZuvorodaServer(bool tls = true);

    TestWebServer& web() { return mWeb; }
    std::string host() const { return mWeb.host(); }
    /// "https://127.0.0.1:PORT" (or http without TLS).
    std::string origin() const;

    /// An account that can sign in; answers its id.
    int addAccount(Account account);
    Account account(int id) const;
    /// Replaces the offered materials.
    void setMaterials(std::vector<Material> materials);
    /// Answers the design's uuid.
    std::string addDesign(Design design);
    /// An empty record (no uuid) for an unknown or deleted design.
    Design design(const std::string& uuid) const;
    /// The uuids of the designs, oldest first (uploads and saved edits too).
    std::vector<std::string> designs() const;
    /// Appends the design to the list the service names `list` ("featured", ...).
    void addToList(const std::string& list, const std::string& uuid);
    void setDesignMesh(const std::string& uuid, const std::string& svmBytes);
    void setMeshWarnings(const std::string& uuid, const std::string& warningsJSON);
    void setMeshFailure(const std::string& uuid, int status, const std::string& message);
    /// What an uploaded design starts from, before the upload's own name,
    /// description, sharing, owner and file: the box (which the service would
    /// measure), the mesh, its scale. At first a box of 4 x 3 x 2 and no mesh.
    void setUploadPrototype(Design prototype);

    EditSession editSession(const std::string& id) const;
    void expireEditSession(const std::string& id);

    /// Every cart line of every session.
    std::vector<CartLine> cartLines() const;
    std::vector<Checkout> checkouts() const;
    /// The price text the service quotes: `quantity` prints of the design in
    /// the material at `scale` in `unit`, in `currency` ("USD", "EUR", "GBP");
    /// empty when the print would not fit the material.
    std::string priceQuote(const std::string& uuid, int product, double scale, const std::string& unit,
                           const std::string& currency, int quantity) const;

    /// A texture in the named texture list; answers its uuid.
    std::string addTexture(const std::string& list, const std::string& name);
    /// The bytes of a file upload by its key ("File" + the upload's uuid);
    /// empty when none.
    std::string uploadedFile(const std::string& key) const;
    /// What the progress of the upload `progressId` answers until it is done.
    void setUploadProgress(const std::string& progressId, long received, long size);
    /// The fields of every device registration, oldest first.
    std::vector<std::map<std::string, std::string>> devices() const;

    /// What the geocoder answers for the address text `address`; others find nothing.
    void addPlace(const std::string& address, Place place);

    /// The long addresses the URL shortener was given, oldest first; the
    /// n-th one's short address is origin() + "/s/n".
    std::vector<std::string> shortened() const;

    /// The next `times` `method` requests of `path` (every one for -1) get
    /// `reply` instead of the model's answer: a failure status, a delay, a reset.
    void script(const std::string& method, const std::string& path, Reply reply, int times = -1);
    /// The model's answer to the next `method` request of `path` comes `ms` later.
    void delayNext(const std::string& method, const std::string& path, int ms);

private:
    struct Context {
        /// The session cookie; one is made for a visitor without.
        std::string session;
        /// The signed-in account; 0 for none.
        int user = 0;
    };
    using Handler = std::function<Reply(const Request&, const Context&)>;
    void route(const std::string& method, const std::string& path, Handler handler);
    void routeDesign(const std::string& uuid);
    Context context(const Request& request, bool& made);

    const Design* visibleDesign(const std::string& uuid, const Context& context) const;
    const Material* material(int product) const;
    const Material* defaultMaterial() const;
    std::string listItemJSON(const Design& design) const;
    std::string informationJSON(const Design& design) const;
    std::string materialJSON(const Material& material) const;
    std::string priceText(double dollars, const std::string& currency) const;
    /// The price in dollars; negative when the print does not fit.
    double price(const Design& design, const Material& material, double scale, const std::string& unit,
                 int quantity) const;
    std::string cartJSON(const Context& context) const;
    Reply meshReply(const Design* design) const;
    std::string newUuid();
    std::vector<CartLine*> cartOf(const std::string& session);

    Reply signIn(const Request& request, const Context& context);
    Reply signUp(const Request& request);
    Reply updateContact(const Request& request, const Context& context);
    Reply uploadDesign(const Request& request, const Context& context);
    Reply uploadFile(const Request& request);
    Reply uploadProgress(const Request& request) const;
    Reply registerMedia(const Request& request, bool audio);
    Reply textureList(const Request& request) const;
    Reply designList(const Request& request, const Context& context) const;
    Reply designerList(const Request& request) const;
    Reply information(const std::string& uuid, const Context& context) const;
    Reply priceReply(const Request& request, const Context& context) const;
    Reply toggleFavourite(const std::string& uuid, const Context& context);
    Reply vote(const std::string& uuid, int mark, const Context& context);
    Reply erase(const std::string& uuid, const Context& context);
    Reply addToCart(const std::string& uuid, const Request& request, const Context& context);
    Reply orderPage(const std::string& uuid, const Request& request, const Context& context);
    Reply openEditSession(const std::string& uuid, const Context& context);
    Reply modifyOperation(const Request& request);
    Reply saveOperations(const Request& request, const Context& context);
    Reply refreshedMesh(const Request& request) const;
    Reply model(const Request& request, const Context& context) const;
    Reply render(const Request& request, const Context& context) const;
    Reply cart(const Request& request, const Context& context) const;
    Reply changeQuantity(const Request& request, const Context& context, bool remove);
    /// The token of a checkout of the session's cart; empty for an empty cart.
    std::string newCheckout(const Context& context);
    Reply startCheckout(const Context& context);
    Reply startWebCheckout(const Context& context);
    Reply paymentPage(const Request& request) const;
    Reply paymentEnd(const Request& request, bool paid);
    Reply registerDevice(const Request& request);
    Reply geocode(const Request& request) const;
    Reply shorten(const Request& request);

    mutable std::recursive_mutex mMutex;
    std::map<int, Account> mAccounts;
    /// Session cookie to account id (0 while anonymous).
    std::map<std::string, int> mSessions;
    std::vector<Material> mMaterials;
    std::map<std::string, Design> mDesigns;
    /// Designs in the order they came, for the lists.
    std::vector<std::string> mDesignOrder;
    std::map<std::string, std::vector<std::string>> mLists;
    std::map<std::string, EditSession> mEditSessions;
    std::vector<CartLine> mCart;
    std::vector<Checkout> mCheckouts;
    /// Texture uuid to its list, name and picture.
    struct Texture {
        std::string list, name, picture;
    };
    std::map<std::string, Texture> mTextures;
    std::vector<std::string> mTextureOrder;
    /// Uploaded files by key.
    std::map<std::string, std::string> mUploads;
    std::map<std::string, std::pair<long, long>> mProgress;
    std::vector<std::map<std::string, std::string>> mDevices;
    std::map<std::string, Place> mPlaces;
    std::vector<std::string> mShortened;
    Design mUploadPrototype;
    struct Override {
        Reply reply;
        int times = -1;
    };
    std::map<std::pair<std::string, std::string>, Override> mOverrides;
    std::map<std::pair<std::string, std::string>, int> mDelays;
    std::set<std::pair<std::string, std::string>> mRouted;
    long mNextId = 1000;
    const bool mTLS;
    TestWebServer mWeb;
};

}  // namespace webtest
