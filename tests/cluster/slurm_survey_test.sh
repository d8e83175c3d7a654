#!/bin/bash
# A survey on a real Slurm cluster of one node, this machine: munged,
# slurmctld and slurmd run in the foreground from a configuration in a
# temporary folder, started and stopped here. The survey's job list runs as
# a job array (one line per task), --collect builds survey.csv and sheet.png,
# and both must equal the built-in survey's byte for byte.
# Usage: slurm_survey_test.sh RUN_DIR
set -u
run_dir=$(cd "$1" && pwd)
batch="$run_dir/kosmodyn-batch"

for tool in munged slurmctld slurmd sbatch squeue; do
  if ! command -v "$tool" >/dev/null && ! [ -x "/usr/sbin/$tool" ]; then
    echo "SKIP: $tool is missing (Debian's slurm-wlm and munge, installed by make deps-test)"
    exit 77
  fi
done
export PATH="$PATH:/usr/sbin"

work=$(mktemp -d /tmp/kd-slurm.XXXXXX)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap stop_all EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "== $log"; tail -20 "$log"; }; done
  exit 1
}

# Three free TCP ports on the loopback for slurmctld and slurmd.
read -r ctld_port slurmd_port < <(python3 - <<'PY'
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in socks))
PY
)

# munged insists on a key only its user reads and folders others cannot write.
mkdir -m 755 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
munged --foreground --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --log-file="$work/munged.log" --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  >>"$work/munged.log" 2>&1 &
pids+=($!)

node=$(hostname -s)
cpus=$(nproc)
user=$(id -un)
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<CONF
ClusterName=kosmodyn
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool/%n
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
ProctrackType=proctrack/pgid
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
ReturnToService=2
MaxArraySize=1001
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"

for i in $(seq 100); do [ -S "$work/munge/socket" ] && break; sleep 0.05; done
[ -S "$work/munge/socket" ] || fail "munged did not start"
slurmctld -D -i -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >>"$work/slurmd.log" 2>&1 &
pids+=($!)
for i in $(seq 200); do
  sinfo -h -o %T 2>/dev/null | grep -qx idle && break
  sleep 0.1
done
sinfo -h -o %T 2>/dev/null | grep -qx idle || fail "the node did not come up"

cd "$work" || exit 1
cp "$run_dir/PROGRADE.SIM" .
survey=(survey PROGRADE.SIM --vary mass2=0.2:0.6:3 --vary angle-x2=0:90:2 --particles 300 --set steps=400)
"$batch" "${survey[@]}" --out built-in >"$work/built-in.log" 2>&1 || fail "the built-in survey"
"$batch" "${survey[@]}" --out cluster --list-jobs >jobs.txt || fail "--list-jobs"
tasks=$(wc -l <jobs.txt)
# Task i runs line i of the list.
cat >array.sh <<'JOB'
#!/bin/bash
eval "$(sed -n "${SLURM_ARRAY_TASK_ID}p" "$1")"
JOB
timeout 120 sbatch --wait --quiet --array=1-"$tasks" --output="$work/task-%a.log" array.sh "$work/jobs.txt" \
  >"$work/sbatch.log" 2>&1 || fail "the job array"
"$batch" survey --collect cluster >"$work/collect.log" 2>&1 || fail "--collect"
for file in survey.csv sheet.png; do
  cmp built-in/$file cluster/$file || fail "$file differs from the built-in survey's"
done
for frame in built-in/PROGRADE-*.png; do
  cmp "$frame" "cluster/${frame#built-in/}" || fail "$frame differs"
done
echo "PASS: $tasks array tasks on Slurm; survey.csv, sheet.png and every frame as the built-in survey's"
