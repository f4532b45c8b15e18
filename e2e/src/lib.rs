//! Helpers of the end-to-end tests: building the test crates in `crates/`
//! with a nested cargo, finding the built proc-macro, and running rustc
//! directly on a source file with it.

use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::OnceLock;

/// The folder of this crate.
pub fn e2e_dir() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

/// The test crate `crates/<name>`.
pub fn test_crate(name: &str) -> PathBuf {
    e2e_dir().join("crates").join(name)
}

/// The target folder that every nested cargo run shares, apart from the
/// outer one (which is locked while the tests run).
pub fn nested_target_dir() -> PathBuf {
    e2e_dir().join("target").join("nested")
}

/// A scratch folder for one test, emptied first.
pub fn scratch_dir(name: &str) -> PathBuf {
    let dir = e2e_dir().join("target").join("scratch").join(name);
    let _ = std::fs::remove_dir_all(&dir);
    std::fs::create_dir_all(&dir).expect("create a scratch folder");
    dir
}

fn cargo() -> Command {
    Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_string()))
}

/// Runs cargo with `args` on the test crate `name`; panics with cargo's
/// output when it fails and `must_succeed` is set.
pub fn cargo_on(name: &str, args: &[&str], must_succeed: bool) -> Output {
    let (subcommand, rest) = args.split_first().expect("a cargo subcommand");
    let output = cargo()
        .arg(subcommand)
        .arg("--manifest-path")
        .arg(test_crate(name).join("Cargo.toml"))
        .arg("--target-dir")
        .arg(nested_target_dir())
        .args(rest)
        .env("RUSTC_BOOTSTRAP", "1")
        .output()
        .expect("run cargo");
    if must_succeed && !output.status.success() {
        panic!(
            "cargo {args:?} on crates/{name} failed:\n{}",
            String::from_utf8_lossy(&output.stderr)
        );
    }
    output
}

/// The macros of one test crate expanded: `cargo rustc` of `target` (such as
/// `--lib`) with `-Zunpretty=expanded`, as text.
pub fn expanded(name: &str, target: &[&str]) -> String {
    let mut args = vec!["rustc", "--quiet"];
    args.extend_from_slice(target);
    args.extend_from_slice(&["--", "-Zunpretty=expanded"]);
    let output = cargo_on(name, &args, true);
    String::from_utf8(output.stdout).expect("expanded code is UTF-8")
}

/// What rustc needs to compile a file against the macros and the
/// fixtures without cargo: the built artifacts of the crate `built`.
pub struct Artifacts {
    pub velk_scene_macros: PathBuf,
    pub velk: PathBuf,
    pub touch_manifest: PathBuf,
    pub deps_dir: PathBuf,
}

/// Builds `crates/host` (which depends on the macros, `velk` and the
/// test macro `touch_manifest`) and returns the artifacts, once per process.
pub fn artifacts() -> &'static Artifacts {
    static ARTIFACTS: OnceLock<Artifacts> = OnceLock::new();
    ARTIFACTS.get_or_init(|| {
        let output = cargo_on("host", &["build", "--message-format=json"], true);
        let messages = String::from_utf8(output.stdout).expect("cargo messages are UTF-8");
        let find = |crate_name: &str, extension: &str| -> PathBuf {
            artifact(&messages, crate_name, extension).unwrap_or_else(|| {
                panic!("cargo built no {extension} of {crate_name}:\n{messages}")
            })
        };
        let velk_scene_macros = find("velk_scene_macros", ".so");
        let deps_dir = velk_scene_macros.parent().expect("in deps/").to_path_buf();
        Artifacts {
            velk_scene_macros,
            velk: find("velk", ".rlib"),
            touch_manifest: find("touch_manifest", ".so"),
            deps_dir,
        }
    })
}

/// The file ending in `extension` among the files cargo reports for the
/// crate `crate_name`, read from its JSON messages (one per line).
fn artifact(messages: &str, crate_name: &str, extension: &str) -> Option<PathBuf> {
    let name_key = format!("\"name\":\"{crate_name}\"");
    for line in messages.lines() {
        if !line.contains("\"reason\":\"compiler-artifact\"") || !line.contains(&name_key) {
            continue;
        }
        let start = line.find("\"filenames\":[")? + "\"filenames\":[".len();
        let list = &line[start..];
        let list = &list[..list.find(']')?];
        for file in list.split(',') {
            let file = file.trim_matches('"');
            if file.ends_with(extension) {
                return Some(PathBuf::from(file));
            }
        }
    }
    None
}

/// rustc on `source` as a library using the macros and `velk`, with
/// `CARGO_MANIFEST_DIR` set to `manifest_dir` (unset when `None`).
pub fn rustc(source: &Path, manifest_dir: Option<&Path>, out_dir: &Path) -> Command {
    let artifacts = artifacts();
    let rustc = std::env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let mut command = Command::new(rustc);
    command
        .arg("--edition=2021")
        .arg("--crate-type=lib")
        .arg("--crate-name=user_crate")
        .arg("-L")
        .arg(format!("dependency={}", artifacts.deps_dir.display()))
        .arg("--extern")
        .arg(format!(
            "velk_scene_macros={}",
            artifacts.velk_scene_macros.display()
        ))
        .arg("--extern")
        .arg(format!("velk={}", artifacts.velk.display()))
        .arg("--extern")
        .arg(format!(
            "touch_manifest={}",
            artifacts.touch_manifest.display()
        ))
        .arg("--out-dir")
        .arg(out_dir)
        .arg(source);
    command.env_remove("CARGO_MANIFEST_DIR");
    if let Some(dir) = manifest_dir {
        command.env("CARGO_MANIFEST_DIR", dir);
    }
    command
}

/// A manifest of a user crate that lists only the umbrella crate.
pub const UMBRELLA_MANIFEST: &str =
    "[package]\nname = \"user_crate\"\nversion = \"0.1.0\"\n\n[dependencies]\nvelk = \"0.1\"\n";
