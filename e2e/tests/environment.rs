//! The macros in real rustc runs outside cargo: faults of the environment
//! reach the user as the macro's failure, the manifest is read once per
//! rustc process until it changes, and deep input is an error, not a crash.

use std::path::Path;
use std::process::Output;

use velk_e2e::{rustc, scratch_dir, UMBRELLA_MANIFEST};

const ONE_SCENE: &str = "pub fn scene() -> impl Sized { velk_scene_macros::vsn! {} }\n";

fn write(path: &Path, contents: impl AsRef<[u8]>) {
    std::fs::write(path, contents).expect("write a test file");
}

fn stderr(output: &Output) -> String {
    String::from_utf8_lossy(&output.stderr).into_owned()
}

/// rustc on `source` in a fresh scratch folder; `manifest` (if any) becomes
/// its Cargo.toml, and `CARGO_MANIFEST_DIR` names the folder when
/// `set_dir` holds.
fn compile(name: &str, source: &str, manifest: Option<&[u8]>, set_dir: bool) -> (Output, String) {
    let dir = scratch_dir(name);
    let file = dir.join("lib.rs");
    write(&file, source);
    if let Some(manifest) = manifest {
        write(&dir.join("Cargo.toml"), manifest);
    }
    let output = rustc(&file, set_dir.then_some(dir.as_path()), &dir)
        .output()
        .expect("run rustc");
    (output, dir.join("Cargo.toml").display().to_string())
}

/// rustc failed because the macro (or the derive) did, with exactly
/// `message`.
fn assert_fatal(output: &Output, message: &str) {
    let stderr = stderr(output);
    assert!(!output.status.success(), "rustc should fail:\n{stderr}");
    let panicked = [
        "error: proc macro panicked",
        "error: proc-macro derive panicked",
    ];
    assert!(panicked.iter().any(|p| stderr.contains(p)), "{stderr}");
    let shown = format!("message: {message}\n");
    assert!(stderr.contains(&shown), "expected `{shown}` in:\n{stderr}");
}

#[test]
fn environment_faults_fail_the_expansion() {
    let (output, _) = compile("no_manifest_dir", ONE_SCENE, None, false);
    assert_fatal(&output, "CARGO_MANIFEST_DIR is not defined.");

    let (output, path) = compile("missing_manifest", ONE_SCENE, None, true);
    assert_fatal(
        &output,
        &format!("Cargo manifest does not exist at path {path}"),
    );

    let (output, path) = compile(
        "invalid_toml",
        ONE_SCENE,
        Some(b"[dependencies\nvelk = 1\n"),
        true,
    );
    assert_fatal(&output, &format!("Failed to parse cargo manifest: {path}"));

    let (output, path) = compile(
        "not_utf8",
        ONE_SCENE,
        Some(b"[package]\nname = \"\xff\xfe\"\n"),
        true,
    );
    assert_fatal(&output, &format!("Unable to read cargo manifest: {path}"));
}

#[test]
fn a_manifest_that_is_a_folder_cannot_be_read() {
    let dir = scratch_dir("manifest_folder");
    std::fs::create_dir(dir.join("Cargo.toml")).expect("make the folder");
    let file = dir.join("lib.rs");
    write(&file, ONE_SCENE);
    let output = rustc(&file, Some(&dir), &dir).output().expect("run rustc");
    let path = dir.join("Cargo.toml").display().to_string();
    assert_fatal(&output, &format!("Unable to read cargo manifest: {path}"));
}

// Syntax errors come first: a crate whose environment is broken still gets
// the compile error of its input, and no manifest fault.
#[test]
fn syntax_errors_need_no_manifest() {
    let source = "pub fn scene() -> impl Sized { velk_scene_macros::vsn! { , } }\n\
                  pub fn list() -> impl Sized { velk_scene_macros::vsn_list! { , } }\n";
    let (output, _) = compile("syntax_error_no_env", source, None, false);
    let stderr = stderr(&output);
    assert!(!output.status.success());
    assert!(!stderr.contains("panicked"), "{stderr}");
    assert!(
        stderr.contains("aborting due to 2 previous errors"),
        "{stderr}"
    );
    assert!(stderr.contains("lib.rs:1:"), "{stderr}");
    assert!(stderr.contains("lib.rs:2:"), "{stderr}");
}

// The derive reads the manifest after the type's component attributes and
// before its `scene` attribute: an error in the first needs no manifest, an
// error in the second (or in the lifetimes, checked later) meets the
// environment's fault first.
#[test]
fn the_derive_reads_the_manifest_between_its_attributes() {
    let component_error = "#[derive(velk_scene_macros::SceneComponent)]\n\
                           #[component(bogus)]\n\
                           #[scene(1)]\n\
                           pub struct A;\n";
    let (output, _) = compile(
        "derive_component_error_no_env",
        component_error,
        None,
        false,
    );
    let stderr = stderr(&output);
    assert!(!output.status.success());
    assert!(!stderr.contains("panicked"), "{stderr}");
    assert!(stderr.contains("error: Unsupported attribute"), "{stderr}");

    let later_errors = [
        ("derive_scene_error_no_env", "#[scene(1)]\npub struct A;\n"),
        (
            "derive_lifetime_error_no_env",
            "pub struct A<'a>(&'a u8);\n",
        ),
    ];
    for (name, item) in later_errors {
        let source = format!("#[derive(velk_scene_macros::SceneComponent)]\n{item}");
        let (output, _) = compile(name, &source, None, false);
        assert_fatal(&output, "CARGO_MANIFEST_DIR is not defined.");
    }
}

/// Successful opens of `path` for reading in an strace log.
fn manifest_reads(log: &str, path: &str) -> usize {
    let quoted = format!("\"{path}\"");
    log.lines()
        .filter(|line| line.contains("openat(") && line.contains(&quoted))
        .filter(|line| line.contains("O_RDONLY") && !line.contains("= -1"))
        .count()
}

// One rustc process expands many calls: the manifest is read once, and once
// more after `touch_manifest!` moves its modification time in the middle.
#[test]
fn the_manifest_is_read_once_per_change() {
    let dir = scratch_dir("read_once");
    let manifest = dir.join("Cargo.toml");
    write(&manifest, UMBRELLA_MANIFEST);
    let mut source = String::new();
    for half in 0..2 {
        for i in 0..100 {
            source.push_str(&format!(
                "pub const SCENE_{half}_{i}: ::velk::scene::SceneScope<()> = velk_scene_macros::vsn! {{}};\n\
                 pub const LIST_{half}_{i}: ::velk::scene::SceneListScope<()> = velk_scene_macros::vsn_list! {{}};\n"
            ));
        }
        if half == 0 {
            source.push_str("touch_manifest::touch_manifest!();\n");
        }
    }
    let file = dir.join("lib.rs");
    write(&file, &source);

    let log = dir.join("strace.log");
    let command = rustc(&file, Some(&dir), &dir);
    let output = std::process::Command::new("strace")
        .arg("-f")
        .arg("-e")
        .arg("trace=openat")
        .arg("-o")
        .arg(&log)
        .arg(command.get_program())
        .args(command.get_args())
        .envs(command.get_envs().filter_map(|(k, v)| v.map(|v| (k, v))))
        .env_remove("CARGO_MANIFEST_DIR")
        .env("CARGO_MANIFEST_DIR", &dir)
        .output()
        .expect("run rustc under strace (install strace)");
    assert!(output.status.success(), "{}", stderr(&output));
    let log = std::fs::read_to_string(&log).expect("read the trace");
    assert_eq!(manifest_reads(&log, &manifest.display().to_string()), 2);
}

/// rustc ended normally: no crash, no stack overflow, no panic of the
/// macro, no compiler bug.
fn assert_no_crash(output: &Output) {
    let stderr = stderr(output);
    assert!(
        matches!(output.status.code(), Some(0 | 1)),
        "rustc did not end normally:\n{stderr}"
    );
    for sign in [
        "panicked",
        "overflowed its stack",
        "internal compiler error",
        "SIGSEGV",
    ] {
        assert!(!stderr.contains(sign), "{sign}:\n{stderr}");
    }
}

const DEPTH: usize = 10_000;

#[test]
fn deeply_nested_input_is_a_compile_error() {
    for (name, open, close) in [("parens", "(", ")"), ("brackets", "[", "]")] {
        let nested = format!("{}A{}", open.repeat(DEPTH), close.repeat(DEPTH));
        let source = format!(
            "pub fn scene() -> impl Sized {{ velk_scene_macros::vsn! {{ {nested} }} }}\n\
             pub fn list() -> impl Sized {{ velk_scene_macros::vsn_list! {{ {nested} }} }}\n"
        );
        let (output, _) = compile(
            &format!("deep_{name}"),
            &source,
            Some(UMBRELLA_MANIFEST.as_bytes()),
            true,
        );
        assert_no_crash(&output);
        assert_eq!(output.status.code(), Some(1), "{}", stderr(&output));
        assert!(stderr(&output).contains("error"));
    }
}

// A braced value goes into the output unchanged, so deep nesting there
// crosses the bridge both ways. It sits in a macro call that only reads
// tokens, since rustc's own expression parser cannot take such depth.
#[test]
fn deeply_nested_output_crosses_the_bridge() {
    let nested = format!("{}1{}", "(".repeat(DEPTH), ")".repeat(DEPTH));
    let source = format!(
        "pub struct Label {{ pub text: &'static str }}\n\
         pub fn scene() -> impl Sized {{ velk_scene_macros::vsn! {{ Label {{ text: {{ stringify!({nested}) }} }} }} }}\n"
    );
    let (output, _) = compile(
        "deep_output",
        &source,
        Some(UMBRELLA_MANIFEST.as_bytes()),
        true,
    );
    assert_no_crash(&output);
}
