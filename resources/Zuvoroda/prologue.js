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
// paths, "context": ..., "script": ...}, off the page, and answers the mesh's
// JSON or {"message": error} through onmessage as {data: text}. Posts and
// terminations wait in a list that the page takes after each evaluation;
// the list is the prologue's value and is reachable from nowhere else.
var Worker;
(function() {
    var requests = [];
    Worker = function(name) {
        this.onmessage = null;
    };
    Worker.prototype.postMessage = function(message) {
        requests.push({ worker: this, message: String(message) });
    };
    Worker.prototype.terminate = function() {
        requests.push({ worker: this, terminate: true });
    };
    return requests;
})();
