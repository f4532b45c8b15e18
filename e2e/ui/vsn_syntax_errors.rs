// Malformed scene notation: each call is one compile error, at the token
// that does not fit, and nothing else.

use velk_scene_macros::{vsn, vsn_list};

fn main() {
    // Inside a group: at the next token.
    let _ = vsn! { Transform { x: 1 y: 2 z: 3 } };
    // At the end of a group: at its closing delimiter.
    let _ = vsn! { Transform { x: 0.. } };
    let _ = vsn_list! { Children [ { more() } Leaf ] };
    // At the end of the whole input: at the macro call.
    let _ = vsn! { Player # };
    let _ = vsn_list! { { more() } Leaf };
    // A token left over after a complete entity.
    let _ = vsn! { Player , Enemy };
    // An error at a span the parser chooses: a cached scene that is not first.
    let _ = vsn! { Player :"player.vsn" Health };
    // Written with parentheses: the error alone, without the brace warning.
    let _ = vsn!(Player , Enemy);
}
