// Runs inside the game's script before pre.js. A test fixes the world and the view through the page's address, as it would on the
// command line: ?seed=N&camera=X,Y,Z,YAW,PITCH. Only these two are read, and each value
// must be a plain number, so nothing in the address can add an option of its own (a
// folder, a file) or turn one value into two; the game's parser then checks the numbers
// as it checks a typed command line. Other parameters of the address are left alone.
function oakArgumentsFromAddress(search) {
  var number = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;
  var params = new URLSearchParams(search);
  var args = [];
  var seed = params.get('seed');
  if (seed !== null) {
    if (!/^[-+]?\d{1,11}$/.test(seed)) throw new Error('the address\'s seed must be a whole number, not "' + seed + '"');
    args.push('--seed=' + seed);
  }
  var camera = params.get('camera');
  if (camera !== null) {
    var values = camera.split(',');
    if (values.length !== 5 || !values.every(function (v) { return number.test(v); })) {
      throw new Error('the address\'s camera must be five numbers X,Y,Z,YAW,PITCH, not "' + camera + '"');
    }
    args.push('--camera');
    args.push.apply(args, values);
  }
  return args;
}
