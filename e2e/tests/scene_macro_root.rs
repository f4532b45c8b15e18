//! The brace check reads the call's source text: a call through a longer
//! path is not checked and prints one line to standard error instead, once
//! per such call; a call by the macro's own name is checked.

use velk_e2e::{rustc, scratch_dir, UMBRELLA_MANIFEST};

#[test]
fn a_call_through_a_path_prints_the_unknown_root_line_once() {
    let dir = scratch_dir("unknown_macro_root");
    let file = dir.join("lib.rs");
    std::fs::write(
        &file,
        "use velk_scene_macros::vsn;\n\
         pub fn by_path() -> impl Sized { velk_scene_macros::vsn!() }\n\
         pub fn by_name() -> impl Sized { vsn!() }\n",
    )
    .expect("write the source");
    std::fs::write(dir.join("Cargo.toml"), UMBRELLA_MANIFEST).expect("write the manifest");
    let output = rustc(&file, Some(&dir), &dir).output().expect("run rustc");
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(output.status.success(), "{stderr}");
    let line = "Unknown macro root! velk_scene_macros::vsn!()\n";
    assert_eq!(stderr.matches(line).count(), 1, "{stderr}");
    // Only the call by name gets the brace warning.
    assert_eq!(
        stderr.matches("USE_BRACE_FOR_VSN_MACRO").count(),
        1,
        "{stderr}"
    );
    assert!(stderr.contains("--> "), "{stderr}");
    assert!(
        stderr.contains(":3:34"),
        "the warning stands at the call by name:\n{stderr}"
    );
}
