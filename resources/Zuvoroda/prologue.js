// The print client's script library, evaluated once in the script page and
// in every worker before any of the print service's scripts.

// The mesh a script edits, made from the dictionary form: vertex coordinates
// "v" (x, y, z per vertex), triangles "f" (three vertex numbers each), and a
// flag byte and a material number per triangle. Its JSON form is that
// dictionary again, whatever else a script or its context put on it.
function Mesh(dict) {
    dict = dict || {};
    this.v = dict.v || [];
    this.f = dict.f || [];
    this.__flag = dict.__flag || [];
    this.__matIndex = dict.__matIndex || [];
}

Mesh.prototype.select_all = function() {
    return this;
};

// The client reads the flags and material numbers back per triangle and
// resets them, so a script that rebuilds the triangles need not rebuild them:
// where their count no longer fits, they go out as none.
Mesh.prototype.toJSON = function() {
    var faces = Math.floor(this.f.length / 3);
    function perFace(values, none) {
        return values.length === faces ? values : new Array(faces).fill(none);
    }
    return { v: this.v, f: this.f, __flag: perFace(this.__flag, 0), __matIndex: perFace(this.__matIndex, -1) };
};

// A worker runs one posted message, the JSON text {"mesh": the mesh's file
// paths, "context": ..., "script": ...}, off the page, and answers through
// onmessage as {data: text}: {"mesh": receipt}, by which the client keeps the
// mesh the script made, or {"message": error}. Posts and
// terminations wait in a list that the page takes after each evaluation.
// The prologue's value is reachable from nowhere else: `take` answers the
// list as JSON text and empties it, `deliver` hands a worker its answer. The
// client reads only that text, and calls them under the page's time limit,
// so whatever a script replaces here ends at the limit.
var Worker;
(function() {
    // Each worker's methods hold its number: no table from a worker to its
    // number is kept (the engine's WeakMap reads keys it has already
    // collected), and a script cannot post as another worker.
    var requests = [], posted = {}, count = 0;
    var stringify = JSON.stringify;
    Worker = function(name) {
        var id = ++count, worker = this;
        this.onmessage = null;
        this.postMessage = function(message) {
            posted[id] = worker;
            requests.push({ id: id, message: String(message) });
        };
        this.terminate = function() {
            delete posted[id];
            requests.push({ id: id, terminate: true });
        };
    };
    return {
        take: function() {
            var taken = stringify(requests);
            requests = [];
            return taken;
        },
        // `more`: another answer of the worker is still to come.
        deliver: function(id, data, more) {
            var worker = posted[id];
            if (!more)
                delete posted[id];
            if (worker && typeof worker.onmessage == 'function')
                worker.onmessage({ data: data });
        }
    };
})();
