# What clap-info must show of quorvel.clap: one line for each thing that is not so (none: all
# good). $gui: whether the plug-ins must offer an embeddable x11 editor.

# The nine parameters as a CLAP host lists them: the editor's names, ranges and defaults in the
# units of the LV2 ports, the switches and the channel mode stepped, all automatable.
def parameters: [
  {name: "Bass mode",    min: 0,   max: 1,   default: 1,    stepped: true},
  {name: "Cutoff",       min: 50,  max: 800, default: 100,  stepped: false},
  {name: "Delay",        min: 0,   max: 20,  default: 11.2, stepped: false},
  {name: "Depth",        min: 0,   max: 100, default: 50,   stepped: false},
  {name: "Rate",         min: 0.1, max: 10,  default: 1,    stepped: false},
  {name: "Feedback",     min: 0,   max: 100, default: 25,   stepped: false},
  {name: "Channel mode", min: 0,   max: 3,   default: 2,    stepped: true},
  {name: "Lo-fi",        min: 0,   max: 1,   default: 0,    stepped: true},
  {name: "Mix",          min: 0,   max: 100, default: 100,  stepped: false}
];

def plugins: [
  {id: "org.quorvel.chorus",        name: "Quorvel",             channels: 1, type: "mono"},
  {id: "org.quorvel.chorus-stereo", name: "Quorvel (stereo in)", channels: 2, type: "stereo"}
];

# Single precision in the plug-in: 11.2 ms reads 11.200000047683716.
def near($a; $b): ($a | type) == "number" and (($a - $b) | fabs) <= 1e-6 * ([1, ($b | fabs)] | max);
def expect(cond; message): if cond then empty else message end;

def port($p; $input; $channels; $type):
  ($p.extensions["clap.audio-ports"]) as $ports
  | (if $input then "input" else "output" end) as $side
  | ($ports["\($side)-ports"] // [])[0] as $port
  | expect($ports["\($side)-port-count"] == 1; "\($side) ports: \($ports["\($side)-port-count"])"),
    expect($port["channel-count"] == $channels and $port["port-type"] == $type
             and ($port.flags.fields | index("CLAP_AUDIO_PORT_IS_MAIN")) != null;
           "\($side) port: \($port | tojson)");

def parameter($p; $i; $want):
  ($p.extensions["clap.params"]["param-info"][$i]) as $got
  | expect($got != null; "no parameter \($i)"),
    ($got // empty
     | expect(.id == "0x\($i)"; "parameter \($i) has id \(.id)"),
       expect(.name == $want.name; "parameter \($i) is called \(.name), not \($want.name)"),
       expect(near(.values.min; $want.min) and near(.values.max; $want.max);
              "\($want.name): range \(.values.min)..\(.values.max), "
              + "not \($want.min)..\($want.max)"),
       expect(near(.values.default; $want.default);
              "\($want.name): default \(.values.default), not \($want.default)"),
       expect(near(.values.current; $want.default);
              "\($want.name): a fresh instance reads \(.values.current), not its default"),
       expect((.flags | index("auto")) != null; "\($want.name) is not automatable"),
       expect(((.flags | index("stepped")) != null) == $want.stepped;
              "\($want.name): stepped should be \($want.stepped)"));

def plugin($p; $want):
  expect($p.descriptor.id == $want.id; "plug-in id \($p.descriptor.id), not \($want.id)"),
  expect($p.descriptor.name == $want.name; "\($want.id) is called \($p.descriptor.name)"),
  expect(($p.descriptor.features | index("audio-effect")) != null; "\($want.id): no audio-effect"),
  expect($p.extensions["clap.params"]["param-count"] == 9;
         "\($want.id): \($p.extensions["clap.params"]["param-count"]) parameters, not 9"),
  (range(0; 9) as $i | parameter($p; $i; parameters[$i]) | "\($want.id): \(.)"),
  (port($p; true; $want.channels; $want.type), port($p; false; 2; "stereo") | "\($want.id): \(.)"),
  expect($p.extensions["clap.state"].implemented
           and $p.extensions["clap.state"]["bytes-written"] == 48;
         "\($want.id): state \($p.extensions["clap.state"] | tojson)"),
  expect($p.extensions["clap.latency"].implemented and $p.extensions["clap.latency"].latency == 0;
         "\($want.id): latency \($p.extensions["clap.latency"] | tojson)"),
  (if $gui then
     expect($p.extensions["clap.gui"].implemented
              and ($p.extensions["clap.gui"].api_supported | index("x11")) != null;
            "\($want.id): no embeddable x11 editor: \($p.extensions["clap.gui"] | tojson)")
   else empty end);

. as $info
| expect(.plugin_count == 2; "\(.plugin_count) plug-ins, not 2"),
  (range(0; 2) as $i
   | if $info.plugins[$i] == null then "no plug-in \($i)"
     else plugin($info.plugins[$i]; plugins[$i]) end)
